// The room left on the file system that would hold a path: free space and
// free files (inodes) that an ordinary user may still take. One realisation
// per platform that builds the command line
// (platform/linux/cli/file_system_room.cpp).
#pragma once

#include <cstdint>
#include <string>

struct FileSystemRoom {
  uint64_t freeBytes = 0;
  uint64_t freeFiles = 0;    // when countsFiles
  uint64_t blockBytes = 1;   // the unit space is taken in: a file that is not empty takes at least one
  bool countsFiles = false;  // some file systems have no fixed number of files
};

// Of the file system of `path`, or of the nearest folder above it that
// exists. False when it cannot be examined.
bool MeasureFileSystemRoom(const std::string& path, FileSystemRoom& room);
