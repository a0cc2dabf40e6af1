#include <fcntl.h>
#include <unistd.h>

#include <vector>

#include "host/cli/free_descriptors.h"

int FreeDescriptorsUpTo(int wanted) {
  // Opening them is the one count that holds whatever the limit and
  // whichever numbers are taken; they are closed again at once.
  std::vector<int> opened;
  while (static_cast<int>(opened.size()) < wanted) {
    const int descriptor = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) break;
    opened.push_back(descriptor);
  }
  for (int descriptor : opened) close(descriptor);
  return static_cast<int>(opened.size());
}
