// Sorrel's log: sessions from a START TIME line to a STOP TIME line (or the log's end), CR line
// ends (LF in a copy without a CR), and figure lines that count only inside a session. The reader's state is whether a
// session is open; a START TIME or STOP TIME line leaves it the same whatever it was, so the
// log is split into chunks at those lines. Its lines are read in a loop of its own, every test
// inlined, and tags find the areas by the table's slots.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>
#include <string_view>

#include "figures/area_table.h"
#include "logformats/keyword_match.h"
#include "logformats/line_words.h"
#include "logformats/plain_count.h"
#include "logformats/processor_lines.h"
#include "files/text_file.h"
#include "text/byte_mask.h"
#include "text/text.h"

namespace varnex {
namespace {

// Every line the scan looks at comes from TextFileReader, which keeps room behind each line:
// keywords, counts and tags are read in loads of a fixed size from where they begin.
static_assert(TextFileReader::kLinePadding >= 64 && TextFileReader::kLinePadding >= TagIndex::kPaddedBytes &&
              TextFileReader::kLinePadding >= Keyword::kMaxSize);

constexpr std::size_t kKeyLength = 10;

constexpr Keyword kStartTime("START TIME");
// "STOP TIME" must be followed by at least one more blank: the nine characters alone are not
// a STOP TIME line.
constexpr Keyword kStopTime("STOP TIME ");
constexpr Keyword kDuplicate("DUPLICATE");
constexpr Keyword kNetmail("NETMAIL");
constexpr Keyword kExtracted("EXTRACTED");
constexpr Keyword kTossed("TOSSED");

// The line key, the first ten characters in capitals (nothing trimmed first), equals key.
// Most lines are told apart by their first character: the key's letter in either case, or a
// code of 128 or more (which the capitals mapping may turn into it), must stand there.
[[gnu::always_inline]] inline bool KeyEquals(std::string_view line, const Keyword& key) {
  if (line.size() < kKeyLength) return false;
  const auto first = static_cast<unsigned char>(line.front());
  if ((first | 0x20) != (key.text().front() | 0x20) && first < 128) return false;
  return key.MatchesAt(line.data());
}

// The tests of one line inside a session, with the counts they add going to out. (The counts
// of a session count once it is open, whether or not it is closed before the log ends.)
struct SessionScan {
  ProcessorOutput& out;

  void Open(std::string_view line) { out.LoggedSession(Date(line)); }

  // Word 4 of a START TIME line.
  static std::string_view Date(std::string_view line) {
    if (line.size() > ShortLineWords::kMaxLength) return LineWords(line, 4)[4];
    ShortLineWords words(line);
    words.Skip();
    words.Skip();
    words.Skip();
    return words.More() ? words.Next() : std::string_view();
  }

  // One line inside the session: word 3 makes a duplicate line; a "#" line's word 3 may make
  // it a netmail line, its word 5 is the kind, its word 8 the area; the count is word 2. Every
  // test needs word 3, so a line of fewer than three words counts nothing.
  [[gnu::always_inline]] void Line(std::string_view line) {
    if (line.size() > ShortLineWords::kMaxLength) return LongLine(line);
    ShortLineWords words(line);
    words.Skip();
    ShortLineWords from_count = words;  // word 2 is taken only when it is needed
    words.Skip();
    if (!words.More()) return;
    const std::string_view third = words.Next();
    const bool duplicate = kDuplicate.Matches(third);
    if (line.front() != '#') {
      if (duplicate) Counts(from_count.Next(), true, false, false, {});
      return;
    }
    const std::string_view count = from_count.Next();
    if (kNetmail.Matches(third)) out.AddNetmail(1);
    words.Skip();
    std::string_view kind, tag;
    if (words.More()) kind = words.Next();
    const bool tossed = kTossed.Matches(kind);
    const bool extracted = !tossed && kExtracted.Matches(kind);
    if (tossed) {
      words.Skip();
      words.Skip();
      if (words.More()) tag = words.Next();
    }
    if (duplicate | tossed | extracted) Counts(count, duplicate, tossed, extracted, tag);
  }

  // A line longer than ShortLineWords takes: the words from LineWords, the same tests.
  [[gnu::noinline]] void LongLine(std::string_view line) {
    const bool hash = line.front() == '#';
    const LineWords words(line, hash ? LineWords::kMaxWords : 3);
    const bool duplicate = kDuplicate.Matches(words[3]);
    const bool tossed = hash && kTossed.Matches(words[5]);
    const bool extracted = hash && kExtracted.Matches(words[5]);
    if (hash && kNetmail.Matches(words[3])) out.AddNetmail(1);
    if (duplicate || tossed || extracted) Counts(words[2], duplicate, tossed, extracted, words[8]);
  }

  // The count read once and used for each test that holds, in the order duplicate, then the
  // kind; a count that is no number is reported for each of them.
  void Counts(std::string_view count_word, bool duplicate, bool tossed, bool extracted, std::string_view tag) {
    std::int32_t count = 0;
    if (!ReadPlainCount(count_word, count) && !ParseLong(count_word, count)) [[unlikely]] {
      for (int uses = duplicate + (tossed || extracted); uses > 0; --uses) out.MalformedCount(count_word);
      return;
    }
    if (duplicate) out.AddDuplicates(count);
    if (tossed) {
      out.AddTossed(count);
      // A line too short to name an area still counts for the session, but its empty tag
      // would otherwise add to every unfilled slot.
      if (!tag.empty()) out.AddArea(tag, count);
    } else if (extracted) {
      out.AddExtracted(count);
    }
  }
};

// The scan's steps over the lines: outside a session only START TIME lines matter; inside one
// every line is tested, and a STOP TIME line, tested like the others first, closes it.
struct SessionSteps {
  SessionScan scan;
  bool in_session;

  [[gnu::always_inline]] void Line(std::string_view line) {
    if (in_session) {
      scan.Line(line);
      if (KeyEquals(line, kStopTime)) [[unlikely]] in_session = false;
    } else if (KeyEquals(line, kStartTime)) {
      scan.Open(line);
      in_session = true;
    }
  }
};

class SorrelLines final : public ProcessorLines {
 public:
  void Line(std::string_view line, ProcessorOutput& out) override {
    SessionSteps steps{{out}, in_session_};
    steps.Line(line);
    in_session_ = steps.in_session;
  }
  bool Synchronizes(std::string_view line) const override {
    return KeyEquals(line, kStopTime) || KeyEquals(line, kStartTime);
  }
  std::unique_ptr<ProcessorLines> Fresh() const override { return std::make_unique<SorrelLines>(); }
  std::unique_ptr<ProcessorLines> Clone() const override { return std::make_unique<SorrelLines>(*this); }

  void ReadAll(TextFileReader& lines, ProcessorOutput& out, const std::function<void()>& between_blocks) override {
    SessionSteps steps{{out}, in_session_};
    lines.ForEachLine([&steps](std::string_view line) __attribute__((always_inline)) { steps.Line(line); },
                      between_blocks);
    in_session_ = steps.in_session;
  }

  // The lead is read from both states: with a session open every line is a session line; with
  // none, only the START TIME line that ends the lead does anything.
  std::unique_ptr<ProcessorLines> ReadChunk(TextFileReader& lines, std::uint64_t from, ProcessorOutput& out,
                                            std::span<LeadReader> leads, std::uint64_t& lead_end,
                                            const std::function<void()>& between_blocks) const override {
    if (leads.size() != 2) return ProcessorLines::ReadChunk(lines, from, out, leads, lead_end, between_blocks);
    auto& closed = static_cast<SorrelLines&>(*leads[0].reader);
    auto& open = static_cast<SorrelLines&>(*leads[1].reader);
    SessionSteps lead_closed{{*leads[0].out}, closed.in_session_};
    SessionSteps lead_open{{*leads[1].out}, open.in_session_};
    SessionSteps rest{{out}, false};
    bool in_lead = true;
    lines.ForEachLine([&](std::string_view line) __attribute__((always_inline)) {
      if (!in_lead) [[likely]] {
        rest.Line(line);
        return;
      }
      lead_open.Line(line);
      lead_closed.Line(line);
      if (KeyEquals(line, kStopTime))
        rest.in_session = false;
      else if (KeyEquals(line, kStartTime))
        rest.in_session = true;
      else
        return;
      in_lead = false;
      lead_end = from + lines.LineOffset();
    }, between_blocks);
    closed.in_session_ = lead_closed.in_session;
    open.in_session_ = lead_open.in_session;
    if (in_lead) return nullptr;
    auto reader = std::make_unique<SorrelLines>();
    reader->in_session_ = rest.in_session;
    return reader;
  }

  // No session open, and one open.
  std::vector<std::unique_ptr<ProcessorLines>> LeadStates() const override {
    std::vector<std::unique_ptr<ProcessorLines>> states;
    states.push_back(std::make_unique<SorrelLines>());
    auto open = std::make_unique<SorrelLines>();
    open->in_session_ = true;
    states.push_back(std::move(open));
    return states;
  }
  bool SameState(const ProcessorLines& other) const override {
    return in_session_ == static_cast<const SorrelLines&>(other).in_session_;
  }

 private:
  bool in_session_ = false;
};

std::unique_ptr<ProcessorLines> MakeSorrelReader(const ProcessorSettings&) { return std::make_unique<SorrelLines>(); }

bool SorrelStartTime(std::string_view line) { return KeyEquals(line, kStartTime); }
bool NoPattern(std::string_view) { return false; }

}  // namespace

const ProcessorFormat kSorrelFormat{.format = LogFormat::kSorrel,
                                    .name = "Sorrel",
                                    .message_base = "Kestrel!",
                                    .setting = "sorrel",
                                    .line_ends = LineEnds::kCrUnlessNone,
                                    .ends_at_code_26 = true,
                                    .area_matching = AreaMatching::kSlotTags,
                                    .dates = DateResolution::kAsLogged,
                                    .reads_processor_lists = false,
                                    .strong_marker = SorrelStartTime,
                                    .line_pattern = NoPattern,
                                    .make_reader = MakeSorrelReader,
                                    .markers_close_runs = false,
                                    .names_area_duplicates = false};

}  // namespace varnex
