/*
 * Checks the configuration block as bytes in its stored layout and as fields: the defaults, the
 * cut to each field's capacity, the rule for when configuration is needed, and the run counter.
 * The tests change copies of Config(), so the program-wide block stays as it was for the tests
 * after them. BlockBytes gives the raw bytes wherever a check concerns pads or leftovers that a
 * field's view() does not show.
 */
#include "config/config_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "default_block.h"
#include "executable_image.h"

namespace varnex {
namespace {

using testing::Bytes;

TEST(ConfigBlockTest, ProgramDataHoldsTheDefaultsInTheStoredLayout) {
  EXPECT_EQ(testing::BlockBytes(Config()), testing::ExpectedDefaultBlock());
}

TEST(ConfigBlockTest, TextBelowBlank) {
  struct Case {
    std::string text;
    bool below;
  };
  // Literals such as "\x01" "abc" are split because a hex escape takes in every hex digit that
  // follows, and a, b and c are hex digits.
  const Case cases[] = {
      {"", true},
      {std::string(1, '\0'), true},
      {"\x01" "abc", true},
      {"\x1f", true},
      {"\x1f" "z", true},
      {" ", false},        // equal to one blank, not below
      {"  x", false},      // above: a blank and more
      {"a", false},
      {"\x7f", false},
      {"\x80", false},     // codes compare unsigned: 128 is far above 32
      {"\xff" "abc", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextBelowBlank(c.text), c.below) << "text of length " << c.text.size() << " starting with code "
                                                << (c.text.empty() ? -1 : static_cast<unsigned char>(c.text[0]));
  }
}

TEST(ConfigBlockTest, ConfigurationNeeded) {
  struct Case {
    const char* what;
    void (*change)(ConfigBlock&);
    bool needed;
  };
  // Two things ask for configuration: a run count below 1, or one of the four file names below one
  // blank. The board's name and phone and the reserved text may be empty.
  const Case cases[] = {
      {"fresh defaults", [](ConfigBlock&) {}, false},
      {"RunCount 0", [](ConfigBlock& b) { b.RunCount = 0; }, true},
      {"RunCount -1", [](ConfigBlock& b) { b.RunCount = -1; }, true},
      {"RunCount -32768", [](ConfigBlock& b) { b.RunCount = -32768; }, true},
      {"RunCount 32767", [](ConfigBlock& b) { b.RunCount = 32767; }, false},
      {"empty log name", [](ConfigBlock& b) { b.LogFileName.assign(""); }, true},
      {"empty areas name", [](ConfigBlock& b) { b.AreasFileName.assign(""); }, true},
      {"empty output name", [](ConfigBlock& b) { b.OutputFileName.assign(""); }, true},
      {"empty viewer name", [](ConfigBlock& b) { b.ViewerName.assign(""); }, true},
      {"viewer name led by a control code", [](ConfigBlock& b) { b.ViewerName.assign("\x05VIEW"); }, true},
      {"log name of one blank", [](ConfigBlock& b) { b.LogFileName.assign(" "); }, false},
      {"output name led by code 200", [](ConfigBlock& b) { b.OutputFileName.assign("\xc8.BBS"); }, false},
      {"empty board name", [](ConfigBlock& b) { b.BbsName.assign(""); }, false},
      {"empty board phone", [](ConfigBlock& b) { b.BbsPhone.assign(""); }, false},
      {"reserved text emptied", [](ConfigBlock& b) { b.ReservedText.assign(""); }, false},
  };
  for (const Case& c : cases) {
    ConfigBlock block = Config();
    c.change(block);
    EXPECT_EQ(ConfigurationNeeded(block), c.needed) << c.what;
  }
}

TEST(ConfigBlockTest, AssigningCutsToTheCapacityOfEachField) {
  const std::string long_value(300, 'Q');
  ConfigBlock block = Config();
  block.LogFileName.assign(long_value);
  block.AreasFileName.assign(long_value);
  block.OutputFileName.assign(long_value);
  block.BbsName.assign(long_value);
  block.BbsPhone.assign(long_value);
  block.ViewerName.assign(long_value);
  EXPECT_EQ(block.LogFileName.view(), std::string(12, 'Q'));
  EXPECT_EQ(block.AreasFileName.view(), std::string(12, 'Q'));
  EXPECT_EQ(block.OutputFileName.view(), std::string(255, 'Q'));
  EXPECT_EQ(block.BbsName.view(), std::string(45, 'Q'));
  EXPECT_EQ(block.BbsPhone.view(), std::string(16, 'Q'));
  EXPECT_EQ(block.ViewerName.view(), std::string(12, 'Q'));
  // Nothing spills into the neighbouring pad bytes or fields.
  const Bytes bytes = testing::BlockBytes(block);
  // These pads follow from the field sizes, each with a length byte in front: from 52, the output
  // name takes 1 + 255 bytes, the board name 1 + 45 and the phone 1 + 16, which ends at the pad
  // 371. The viewer name then takes 372 to 384, and 385 is the next pad.
  EXPECT_EQ(bytes[37], 0);
  EXPECT_EQ(bytes[51], 0);
  EXPECT_EQ(bytes[371], 0);
  EXPECT_EQ(bytes[385], 0);
  EXPECT_EQ(block.RunCount, 1);
}

TEST(ConfigBlockTest, ShorterValueKeepsTheOldCharactersBehindItsLength) {
  ConfigBlock block = Config();
  block.OutputFileName.assign("ABCDEFGHIJKLMNOPQR");
  block.OutputFileName.assign("xyz");
  EXPECT_EQ(block.OutputFileName.view(), "xyz");
  const Bytes bytes = testing::BlockBytes(block);
  EXPECT_EQ(bytes[52], 3);
  // Only the length byte and the first three characters change, so D to R remain from the longer
  // value. The byte after them is still 0, as neither value reached it.
  EXPECT_EQ(std::string(bytes.begin() + 53, bytes.begin() + 53 + 18), "xyzDEFGHIJKLMNOPQR");
  EXPECT_EQ(bytes[53 + 18], 0);
}

TEST(ConfigBlockTest, FieldReadsOnlyUpToItsCapacityWhateverTheLengthByteSays) {
  ConfigBlock block = Config();
  block.ViewerName.length = 200;  // a damaged length byte in a patched executable
  EXPECT_EQ(block.ViewerName.view().size(), 12u);
}

TEST(ConfigBlockTest, CountRunAddsOneAndStopsAtTheLargestCount) {
  struct Case {
    std::int16_t before, after;
  };
  // Adding 1 to 32767 would wrap to -32768 in 16 bits, and ConfigurationNeeded would then ask for
  // a configuration that is already done. The count therefore stays at its top.
  const Case cases[] = {{1, 2}, {41, 42}, {32766, 32767}, {32767, 32767}};
  for (const Case& c : cases) {
    ConfigBlock block = Config();
    block.RunCount = c.before;
    CountRun(block);
    EXPECT_EQ(block.RunCount, c.after) << "from " << c.before;
    EXPECT_FALSE(ConfigurationNeeded(block)) << "from " << c.before;
  }
}

}  // namespace
}  // namespace varnex
