/*
 * Creates a fresh directory under TMPDIR, or under /tmp when that is unset or empty, and returns
 * its path, or an empty string with an error text.
 */
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "host/cli/private_directory.h"

std::string MakePrivateDirectory(const std::string& purpose, std::string& error) {
  const char* parent = std::getenv("TMPDIR");
  if (parent == nullptr || parent[0] == '\0') parent = "/tmp";
  const std::string pattern = std::string(parent) + "/spindrel-" + purpose + "-XXXXXX";
  // mkdtemp replaces the six X characters in place, so it needs a writable, terminated buffer.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // mkdtemp makes the directory with mode 0700, or fails when the name is taken.
  if (mkdtemp(name.data()) == nullptr) {
    error = "cannot make a private directory in " + std::string(parent) + ": " + std::strerror(errno);
    return {};
  }
  return name.data();
}
