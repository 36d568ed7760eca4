// Arbitrary bytes as the board's files: written to a scratch file, read as the areas file and
// scanned as the log. Besides the sanitizers' findings it checks what must hold whatever the
// input: the table's shape, the scan's word splitting (the short-line masks, LineWords for
// longer lines) against WordAt, the tag matching of AddTossed against the two tests made
// slot by slot, and the period never negative.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "arealists/area_lists.h"
#include "figures/area_table.h"
#include "logformats/line_words.h"
#include "scan/log_scan.h"
#include "common/recording_scan_sink.h"
#include "files/text_file.h"
#include "text/char_set.h"
#include "text/dates.h"
#include "text/text.h"

#include "fuzz_check.h"

namespace {

using namespace varnex;

using fuzzing::Check;

const std::string& ScratchFile() {
  static const std::string name = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "varnex-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern + "/BOARD.TXT";
  }();
  return name;
}

void CheckTable(const AreaTable& table) {
  Check(table.area_count() >= 0, "area_count not negative");
  const int filled = table.area_count() < AreaTable::kSlots ? table.area_count() : AreaTable::kSlots;
  for (int i = 1; i <= AreaTable::kSlots; ++i) {
    Check(table.slot(i).tag.size() <= 30, "tags of at most 30 characters");
    if (i > filled) Check(table.slot(i).tag.empty(), "slots past the areas stay empty");
  }
}

// The word of every line and the tag matching, against their plain definitions.
void CheckLines(const std::string& name, AreaTable table) {
  TextFileReader file(name);
  do {
    const std::string_view line = file.ReadLine();
    Check(line.size() <= 255, "lines of at most 255 characters");
    const LineWords words(line, 8);
    for (std::uint8_t n = 1; n <= 8; ++n) Check(words[n] == WordAt(n, line, BlankOnly()), "LineWords as WordAt");
    if (line.size() <= ShortLineWords::kMaxLength) {
      ShortLineWords short_words(line);
      for (std::uint8_t n = 1; n <= 9; ++n) {
        const std::string_view word = short_words.More() ? short_words.Next() : std::string_view();
        Check(word == WordAt(n, line, BlankOnly()), "ShortLineWords as WordAt");
      }
    }

    // A word of the line has the line's room behind it, as the scan's tags do.
    // (An empty tag as the line's first none of its characters, so that it points there too.)
    const std::string_view tag = !words[8].empty() ? words[8] : !words[3].empty() ? words[3] : line.substr(0, 0);
    std::int32_t before[AreaTable::kSlots];
    for (int i = 1; i <= AreaTable::kSlots; ++i) before[i - 1] = table.slot(i).tossed;
    table.AddTossed(tag, 1);
    for (int i = 1; i <= AreaTable::kSlots; ++i) {
      const std::string_view slot_tag = table.slot(i).tag.view();
      const std::string_view rest = slot_tag.empty() ? slot_tag : slot_tag.substr(1);
      const std::int32_t expected = before[i - 1] + (slot_tag == tag) + (rest == tag);
      Check(table.slot(i).tossed == expected, "AddTossed as the two tests on every slot");
    }
  } while (!file.AtEnd());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetTodayForTesting(1993, 3);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& name = ScratchFile();
  {
    std::FILE* f = std::fopen(name.c_str(), "wb");
    if (!f) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
  }

  AreaTable areas;
  areas.Clear();
  ReadSorrelAreasFile(name, areas);
  CheckTable(areas);

  testing::RecordingScanSink sink;
  RunTotals totals;
  totals = RunTotals{};
  {
    TextFileReader log(name);
    ScanLogWith(PlanScanOf(log), kSorrelFormat, {}, log, totals, areas, sink);
    Check(log.AtEnd(), "the scan leaves the log at its end");
  }
  Check(totals.sessions >= 0, "sessions not negative");
  Check(totals.netmail >= 0, "netmail not negative");
  Check(totals.sessions > 0 || (totals.first_date.empty() && totals.last_date.empty()), "no session, no dates");
  Check(ActivityPeriod(totals) >= 0, "period not negative");
  CheckTable(areas);

  // With a fresh table, since the scan's counts are in the one above.
  AreaTable fresh;
  fresh.Clear();
  ReadSorrelAreasFile(name, fresh);
  CheckLines(name, fresh);
  return 0;
}
