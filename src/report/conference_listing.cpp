#include "report/conference_listing.h"

#include <string>

#include "report/box_lines.h"
#include "report/window_set.h"
#include "screen/colours.h"
#include "text/picture.h"
#include "text/text.h"

namespace varnex {
namespace {

constexpr std::uint8_t kTagWidth = 20;
constexpr std::size_t kTagCapacity = 30;


// How an entry is laid out in its column: what comes before the number on the console and in
// the file, and what follows the tag for an ordinary and for a passthrough area. The right
// column ends the row.
struct ColumnLayout {
  std::string_view console_lead;
  std::string_view file_lead;
  std::string_view console_after_tag;         // ordinary area
  std::string_view console_after_rest;        // passthrough area
  std::string_view file_after_tag;            // ordinary area
  std::string_view file_after_rest;           // passthrough area
  bool ends_row;
};

constexpr ColumnLayout kLeftColumn{"        ", "   @1A@\xBA   @1E@ ", " ", "   ", "  ", "    ", false};
constexpr ColumnLayout kRightColumn{" ", " @1E@ ", " ", "", "   @1A@\xBA@0F@", "     @1A@\xBA@0F@", true};

// The state of one listing: the entries on the current page, and where the output goes.
class Listing {
 public:
  Listing(Console& console, DisplayFile& file) : console_(console), file_(file) {}

  std::int32_t listed() const { return listed_; }

  // The last line of a listing whose table could not hold every area the log counted for
  // (AreaTable::more): how many more areas there were and their messages, in a row of the box
  // of its own, after the last row is completed, on a new page when this one is full.
  void WriteMoreAreas(const MoreAreas& more) {
    if (listed_ % 2 == 1) {
      console_.WriteLine();
      file_.WriteLine(std::string(35, ' ') + std::string(kListBoxRowEnd));
      ++listed_;
    }
    if (listed_ > kPageEntryLimit) PageBreak();
    const std::string areas = std::to_string(more.areas), messages = std::to_string(more.messages);
    const std::string lead = more.at_least ? "and at least " : "and ";
    console_.SetForeground(kWhite);
    console_.Write("    " + lead);
    console_.SetForeground(kYellow);
    console_.Write(areas);
    console_.SetForeground(kWhite);
    console_.Write(" more areas with ");
    console_.SetForeground(kYellow);
    console_.Write(messages);
    console_.SetForeground(kWhite);
    console_.WriteLine(" messages.");
    const std::string text = lead + areas + " more areas with " + messages + " messages.";
    std::string line = "   @1A@\xBA    @1F@" + lead + "@1E@" + areas + "@1F@ more areas with @1E@" + messages + "@1F@ messages.";
    // The box's 71 columns inside its frame.
    line.append(kListBoxInside > 4 + text.size() ? kListBoxInside - 4 - text.size() : 0, ' ');
    line += kListBoxRowEnd;
    file_.WriteLine(line);
    listed_ += 2;
  }

  // Makes the page break when the page is full, then shows the area when it has messages.
  void WriteAreaEntry(std::int32_t count, std::string_view stored_tag) {
    if (listed_ > kPageEntryLimit) PageBreak();
    const std::string tag = PadRight(stored_tag, kTagWidth);
    const std::string number = FormatPicture("#######", static_cast<double>(count));
    if (count <= 0) return;
    ++listed_;
    const bool passthrough = tag.front() == kShownPassthroughMark;
    WriteEntry(listed_ % 2 == 1 ? kLeftColumn : kRightColumn, number, tag, passthrough);
  }

 private:
  void PageBreak() {
    WriteListPageBreak(file_, ConferenceBoxBottom());
    file_.WritePageHeader();
    file_.WriteLine(ConferenceBoxTop());
    file_.WriteLine(ConferenceBoxBlank());
    listed_ = 0;
    console_.FlushKeyboard();
    if (console_.WaitForKey()) {
      console_.ClearScreen();
      console_.WriteLine();
    }
  }

  // The mark in magenta between white blanks, then the rest of the tag.
  void ShowMarked(std::string_view rest) {
    console_.SetForeground(kWhite);
    console_.Write(" ");
    console_.SetForeground(kLightMagenta);
    console_.Write(std::string_view(&kShownPassthroughMark, 1));
    console_.SetForeground(kWhite);
    console_.Write(rest);
  }

  // One entry: the number in yellow, then " - " and the tag in white, or for a passthrough
  // area the mark in magenta and the rest of the tag; the same in the file with its codes.
  void WriteEntry(const ColumnLayout& column, const std::string& number, const std::string& tag,
                  bool passthrough) {
    console_.SetForeground(kYellow);
    console_.Write(column.console_lead);
    console_.Write(number);
    std::string line(column.file_lead);
    line += number;
    if (passthrough) {
      const std::string_view rest = std::string_view(tag).substr(1);
      ShowMarked(rest);
      console_.Write(column.console_after_rest);
      line += " @1D@\x10@1F@";
      line += rest;
      line += column.file_after_rest;
    } else {
      console_.SetForeground(kWhite);
      console_.Write(" - ");
      console_.Write(tag);
      console_.Write(column.console_after_tag);
      line += " - @1F@";
      line += tag;
      line += column.file_after_tag;
    }
    if (column.ends_row) {
      console_.WriteLine();
      file_.WriteLine(line);
    } else {
      file_.Write(line);
    }
  }

  Console& console_;
  DisplayFile& file_;
  std::int32_t listed_ = 0;
};

// The stored mark replaced by the shown mark and a blank, the whole cut to the tag's capacity.
std::string ShownPassthroughTag(std::string_view stored) {
  std::string shown = std::string(1, kShownPassthroughMark) + " ";
  shown += stored.substr(1);
  if (shown.size() > kTagCapacity) shown.resize(kTagCapacity);
  return shown;
}

}  // namespace

void RecolorPassthroughLegend(Console& console, const ScreenWindow& window) {
  const Rect frame = window.frame();
  const int row = frame.y2;
  const int start = frame.x2 - static_cast<int>(kPassthroughLegend.size());  // ends left of the corner
  console.RecolorCells(1, row, start, 0x11);
  console.RecolorCells(26, row, start + 2, 0x1F);
  console.RecolorCells(1, row, start + 1, 0x1D);
  console.RecolorCells(8, row, start + 28, 0x1A);
}

void WriteListPageBreak(DisplayFile& file, std::string_view bottom) {
  file.WriteLine(ConferenceBoxBlank());
  file.WriteLine(bottom);
  file.WriteLine();
  file.WriteLine("@0F@");
  file.WriteLine("   @PAUSE@");
}

void WriteListEnd(DisplayFile& file, std::string_view bottom) {
  file.WriteLine(ConferenceBoxBlank());
  file.WriteLine(bottom);
  file.WriteLine();
  file.WriteLine();
  file.WriteLine("   @0F@@PAUSE@");
}

void WriteConferenceActivity(Console& console, ScreenWindow& conference_window, DisplayFile& file,
                             const AreaTable& areas, const RunOptions& options) {
  const bool legend = !options.hide_passthrough;
  const bool prompted = PrepareReportWindow(conference_window, " Conference Activity Summary ",
                                            legend ? kPassthroughLegend : " Press any key ");
  DisplayWindow(conference_window);
  if (prompted && legend) RecolorPassthroughLegend(console, conference_window);
  console.HideCursor();
  console.WriteLine();
  console.FlushKeyboard();

  file.WritePageHeader();
  file.WriteLine(ConferenceBoxTop());
  file.WriteLine(ConferenceBoxBlank());

  Listing listing(console, file);
  for (int slot = 1; slot <= areas.size(); ++slot) {
    const AreaEntry& entry = areas.slot(slot);
    const bool marked = entry.passthrough();
    if (options.hide_passthrough) {
      if (!marked) listing.WriteAreaEntry(entry.tossed, entry.tag.view());
      continue;
    }
    listing.WriteAreaEntry(entry.tossed, marked ? ShownPassthroughTag(entry.tag.view()) : entry.tag.str());
  }
  if (areas.more().areas > 0) listing.WriteMoreAreas(areas.more());

  console.FlushKeyboard();
  console.WriteLine();
  console.WaitForKey();

  // A last row with only its left entry is completed to the box's width.
  if (listing.listed() % 2 == 1) file.WriteLine(std::string(35, ' ') + std::string(kListBoxRowEnd));
  WriteListEnd(file, ConferenceBoxBottom());
}

}  // namespace varnex
