// vxview: a board's "@COLOR@" display file viewed on a terminal, or converted for other board
// packages and the web.

#include <csignal>
#include <string>
#include <vector>

#include "vxview/run.h"

int main(int argc, char** argv) {
  // A closed output is a write failure, reported with its exit code.
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> arguments(argv + 1, argv + argc);
  return varnex::RunVxview(arguments);
}
