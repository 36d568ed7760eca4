#include "config/exe_patcher.h"
#include "files/file_names.h"
#include "screen/console.h"

namespace varnex {

void StoreConfiguration(Console& console, RunCounting counting) {
  // The name has no directory: the VARNEX.EXE of the current directory is patched, whichever
  // directory the program was started from. Its letter case is matched as FileExists does.
  std::string_view message = StoreMessage(StoreBlock(ResolveName("VARNEX.EXE"), Config(), counting));
  if (!message.empty()) console.WriteLine(message);
}

}  // namespace varnex
