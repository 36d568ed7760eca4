// How a log's tag finds its area: in a processor's area counts (a key of the tag's first 30
// characters in capitals, loaded as 64-bit words, in an open-addressed table that grows) and
// in the Sorrel table's tag index (32 bytes loaded at once, the bytes past the tag cleared).
// Tags that differ only in their last character count apart at every length a key holds, and
// the look-up of a tag that a table lacks ends whatever the number of keys in it.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "figures/area_table.h"
#include "figures/processor_areas.h"
#include "figures/tag_index.h"

namespace varnex {
namespace {

// 29 characters to take a tag's first ones from: every length up to a key's 30 has its
// own last character after them.
const std::string kHead = "GENERAL_CHAT.HERON-POINT.BBS9";

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::vector<std::pair<std::string, std::int32_t>> Slots(const AreaTable& table) {
  std::vector<std::pair<std::string, std::int32_t>> slots;
  for (int slot = 1; slot <= table.size(); ++slot) slots.emplace_back(table.slot(slot).tag.str(), table.slot(slot).tossed);
  return slots;
}

// A processor's list of the two tags; the log's tags as the processors compare them: letter
// case ignored, cut to 30 characters, a tag the list lacks an area of its own.
TEST(ProcessorAreaTally, TagsThatDifferInTheirLastCharacterCountApart) {
  std::vector<std::pair<std::string, std::string>> pairs = {{"GENERAL", "GENERIC"}};
  for (std::size_t length = 1; length <= AreaKey::kLength; ++length) {
    const std::string head = kHead.substr(0, length - 1);
    pairs.emplace_back(head + "L", head + "C");
  }
  for (const auto& [first, second] : pairs) {
    SCOPED_TRACE(first + " and " + second);
    const std::size_t length = first.size();
    const std::string head = first.substr(0, length - 1);
    AreaTable table;
    table.DefineAreas({{first, false}, {second, false}});
    ProcessorAreaIndex index;
    index.Build(table.defined_tags());
    ProcessorAreaTally tally(index);
    tally.Add(first, 1);
    tally.Add(second, 10);
    tally.Add(Lower(second), 100);      // the second area in other letters
    tally.Add(head + "Q", 1000);        // one more last character: an area of its own
    tally.Add(Lower(head) + "q", 10000);
    tally.Add(first + "X", 100000);     // one character longer: the first area only once cut to 30
    tally.ApplyTo(table);

    std::vector<std::pair<std::string, std::int32_t>> expected = {
        {first, length == AreaKey::kLength ? 100001 : 1}, {second, 110}, {head + "Q", 11000}};
    if (length < AreaKey::kLength) expected.emplace_back(first + "X", 100000);
    EXPECT_EQ(Slots(table), expected);
  }
}

// The Sorrel table compares tags exactly, letter case too.
TEST(AddTossed, TagsThatDifferInTheirLastCharacterCountApart) {
  for (std::size_t length = 1; length <= 30; ++length) {
    const std::string head = kHead.substr(0, length - 1);
    const std::string first = head + "L", second = head + "C";
    SCOPED_TRACE(first + " and " + second);
    AreaTable table;
    table.Clear();
    table.SetTag(1, first);
    table.SetTag(2, second);
    // Each tag in a buffer with room behind it, as a line of the log gives its words, the
    // room filled with the other tag's last character.
    const auto add = [&table](const std::string& tag, char behind, std::int32_t count) {
      const std::string padded = tag + std::string(TagIndex::kPaddedBytes, behind);
      table.AddTossed(std::string_view(padded.data(), tag.size()), count);
    };
    add(first, 'C', 1);
    add(second, 'L', 10);
    add(Lower(second), 'L', 100);  // another tag in the Sorrel table
    add(head + "Q", 'L', 1000);
    EXPECT_EQ(table.slot(1).tossed, 1);
    EXPECT_EQ(table.slot(2).tossed, 10);
    for (int slot = 3; slot <= AreaTable::kSlots; ++slot) ASSERT_EQ(table.slot(slot).tossed, 0) << slot;
  }
  // GENERAL and GENERIC, which share their first word of four characters.
  AreaTable table;
  table.Clear();
  table.SetTag(1, "GENERAL");
  table.SetTag(2, "GENERIC");
  const std::string padded = "GENERIC" + std::string(TagIndex::kPaddedBytes, ' ');
  table.AddTossed(std::string_view(padded.data(), 7), 5);
  EXPECT_EQ(table.slot(1).tossed, 0);
  EXPECT_EQ(table.slot(2).tossed, 5);
}

// A key table grows to twice its keys' number in buckets, so a look-up of a key it lacks
// always meets a free bucket: at exactly 16, 32 and 64 keys (where a table grown too late
// is full) and beside them, for the list's index and for the areas the log makes. (A look-up
// that never ends is stopped by the test's time limit.)
TEST(AreaKeyTable, LookUpOfAMissingTagEndsAtEveryTableSize) {
  for (const std::size_t areas : {1u, 8u, 15u, 16u, 17u, 31u, 32u, 33u, 63u, 64u, 65u, 128u}) {
    SCOPED_TRACE(std::to_string(areas) + " areas");
    AreaTable table;
    std::vector<AreaDefinition> list;
    for (std::size_t i = 0; i < areas; ++i) list.push_back({"LIST." + std::to_string(i), false});
    table.DefineAreas(list);
    ProcessorAreaIndex index;
    index.Build(table.defined_tags());
    EXPECT_TRUE(index.Find(AreaKey("NOT.IN.THE.LIST")).empty());
    for (std::size_t i = 0; i < areas; ++i) {
      const auto slots = index.Find(AreaKey("list." + std::to_string(i)));
      ASSERT_EQ(slots.size(), 1u) << i;
      EXPECT_EQ(slots[0], i);
    }

    ProcessorAreaTally tally(index);
    for (std::size_t i = 0; i < areas; ++i) tally.Add("NEW." + std::to_string(i), 1);
    tally.Add("NOT.IN.THE.LIST", 0);  // looked up in both tables; a 0 makes no area
    tally.Add("LIST.0", 2);
    tally.ApplyTo(table);
    ASSERT_EQ(table.size(), static_cast<int>(2 * areas));
    EXPECT_EQ(table.slot(1).tossed, 2);
    EXPECT_EQ(table.slot(table.size()).tag.str(), "NEW." + std::to_string(areas - 1));
  }
}

}  // namespace
}  // namespace varnex
