#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "host/cli/folder_lock.h"

// flock on the folder itself: nothing is made for it, and the lock goes with
// the process however it ends. Not inherited by the programs a run starts.
FolderLockResult LockFolder(const std::string& path, FolderLockHandle& handle) {
  handle = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0) return FolderLockResult::kUnlockable;
  if (flock(handle, LOCK_EX | LOCK_NB) == 0) return FolderLockResult::kLocked;
  const bool taken = errno == EWOULDBLOCK;
  close(handle);
  handle = -1;
  return taken ? FolderLockResult::kTaken : FolderLockResult::kUnlockable;
}

void UnlockFolder(FolderLockHandle handle) { close(handle); }
