// vxview: a board's "@COLOR@" display file viewed on a terminal, or converted for other board
// packages and the web.

#include <string>
#include <vector>

#include "signals/signals.h"
#include "vxview/run.h"

int main(int argc, char** argv) {
  // Before anything is opened: a closed standard descriptor must not be taken by a file.
  varnex::OpenClosedStandardDescriptors();
  std::vector<std::string> arguments(argv + 1, argv + argc);
  return varnex::RunVxview(arguments);
}
