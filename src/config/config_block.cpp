#include "config/config_block.h"

namespace varnex {
namespace {

// Writable, constant-initialised data: the compiler places these bytes in the executable's
// data section exactly as the program sees them at start. Nothing else in the program spells
// out the marker, so the 10-byte signature occurs once in VARNEX.EXE.
[[gnu::used]] constinit ConfigBlock g_config_block{
    .Signature = FixedText<9>::Of("VARNEXv10"),
    .ReservedText = FixedText<5>::Of("LX-01"),
    .ReservedBytes = {},
    .LogFileName = FixedText<12>::Of("sr.log"),
    .pad1 = 0,
    .AreasFileName = FixedText<12>::Of("areas.bbs"),
    .pad2 = 0,
    .OutputFileName = FixedText<255>::Of("VARNEX.BBS"),
    .BbsName = FixedText<45>::Of("OAKDALE BBS"),
    .BbsPhone = FixedText<16>::Of("1-555-010-0199"),
    .pad3 = 0,
    .ViewerName = FixedText<12>::Of("ATVIEW.EXE"),
    .pad4 = 0,
    .RunCount = 1,
};

}  // namespace

ConfigBlock& Config() { return g_config_block; }

bool TextBelowBlank(std::string_view text) {
  return text.empty() || static_cast<unsigned char>(text.front()) < 32;
}

bool ConfigurationNeeded(const ConfigBlock& block) {
  return block.RunCount < 1 || TextBelowBlank(block.LogFileName.view()) ||
         TextBelowBlank(block.AreasFileName.view()) || TextBelowBlank(block.OutputFileName.view()) ||
         TextBelowBlank(block.ViewerName.view());
}

void CountRun(ConfigBlock& block) {
  if (block.RunCount < kMaxRunCount) ++block.RunCount;
}

}  // namespace varnex
