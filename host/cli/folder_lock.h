// An advisory lock a run holds on its output folder (an animation's frames,
// an analysis) from when the folder is ready until its outputs are in place
// or dropped, so that two runs never write into one folder at once and mix
// their files. One realisation per platform that builds the command line
// (platform/linux/cli/folder_lock.cpp).
#pragma once

#include <string>

using FolderLockHandle = int;

enum class FolderLockResult {
  kLocked,     // held through `handle` until UnlockFolder
  kTaken,      // another run holds it
  kUnlockable  // the folder or its file system takes no lock: the run goes on without one
};

// Takes the lock of the folder `path` without waiting.
FolderLockResult LockFolder(const std::string& path, FolderLockHandle& handle);
void UnlockFolder(FolderLockHandle handle);
