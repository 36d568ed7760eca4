#include "config/exe_patcher.h"
#include "files/file_names.h"
#include "screen/console.h"

namespace varnex {

void StoreConfiguration(Console& console, RunCounting counting) {
  // The name has no directory: the VARNEX.EXE of the current directory is patched, whichever
  // directory the program was started from. Its letter case is matched as FileExists does.
  const StoreOutcome outcome = StoreBlock(ResolveName("VARNEX.EXE"), Config(), counting);
  // A Ctrl-Break that ended the wait for another store's lock ends the program here.
  console.Poll();
  std::string_view message = StoreMessage(outcome);
  if (!message.empty()) console.WriteLine(message);
}

}  // namespace varnex
