/*
 * Finds the nearest existing ancestor of a path and reports its file system's free bytes and free
 * file slots from statvfs.
 */
#include <sys/statvfs.h>

#include <cerrno>
#include <filesystem>

#include "host/cli/file_system_room.h"

bool MeasureFileSystemRoom(const std::string& path, FileSystemRoom& room) {
  std::filesystem::path level = path;
  struct statvfs status {};
  while (statvfs(level.empty() ? "." : level.c_str(), &status) != 0) {
    // For "a/b/" the filename is empty and parent_path gives "a/b", so two steps are needed to
    // reach "a".
    const std::filesystem::path above = level.has_filename() ? level.parent_path() : level.parent_path().parent_path();
    if ((errno != ENOENT && errno != ENOTDIR) || level.empty() || above == level) return false;
    level = above;
  }
  room.blockBytes = status.f_frsize > 0 ? status.f_frsize : 1;
  room.freeBytes = static_cast<uint64_t>(status.f_bavail) * room.blockBytes;
  room.countsFiles = status.f_files > 0;
  room.freeFiles = status.f_favail;
  return true;
}
