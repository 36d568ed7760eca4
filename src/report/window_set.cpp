#include "report/window_set.h"

#include <array>

#include "config/config_block.h"
#include "files/io_error.h"
#include "report/title_line.h"
#include "report/wording.h"
#include "screen/colours.h"
#include "screen/program_end.h"
#include "text/text.h"

namespace varnex {
namespace {

constexpr std::uint32_t kWindowOptions = Framed | ClearOnDisplay | KeepContents;

// Double lines on all four sides: corners top left, bottom left, top right, bottom right,
// then the top, bottom, left and right lines.
constexpr FrameChars kDoubleLineFrame{'\xC9', '\xC8', '\xBB', '\xBC', '\xCD', '\xCD', '\xBA', '\xBA'};

constexpr TextAttr kFrameColour = 0x1A, kHeaderColour = 0x2F, kShadowColour = 0x08, kBodyColour = 0x1F;
constexpr TextAttr kMonoFrame = 0x0F, kMonoHeader = 0x0F, kMonoShadow = 0x70, kMonoBody = 0x0F;

constexpr int kHeaderCentred = 3, kHeaderBottomRight = 7;

constexpr Rect kConferenceInterior{4, 6, 76, 20};  // the history pages' window's too

constexpr std::uint8_t kScreenWidth = 80;
constexpr std::uint8_t kNoticeLineWidth = 64;
constexpr int kStatusRow = 24;

constexpr std::uint8_t kProgressLineWidth = 61;

// The closing notice of a Sorrel log's report, and for the log of another processor the
// wordings (longest first) that name it, fitted into the columns of the Sorrel line (empty: the
// line names no processor and stays).
struct NoticeLine {
  std::string_view sorrel;
  std::array<std::string_view, 2> named;
};
constexpr std::array<NoticeLine, 3> kClosingNotice{{
    {" This is a PREVIEW beta version of VARNEX. As the Sorrel log",
     {" This is a PREVIEW beta version of VARNEX. As the %P log", " This is a PREVIEW version of VARNEX. As the %P log"}},
    {" evolves in the next couple of months VARNEX will provide", {}},
    {" much more useful details of Sorrel's log statistics.",
     {" much more useful details of %P's log statistics.", " more useful details of %P's log statistics."}},
}};

constexpr std::string_view kScanningSorrel = "Scanning Sorrel! log file";
constexpr std::array<std::string_view, 2> kScanningNamed{"Scanning %P! log file", "Scanning %P! log"};

std::unique_ptr<ScreenWindow> MakeWindow(Console& console, const Rect& interior) {
  return ScreenWindow::Create(console, interior.x1, interior.y1, interior.x2, interior.y2, StandardColours(),
                              kWindowOptions);
}

}  // namespace

WindowSet CreateWindows(Console& console) {
  WindowSet set;
  // The first one spans rows 4 to 25 with its frame: the tallest of them, the test that the
  // screen has the rows the report needs. The console's screen is 80 by 25 on every terminal
  // (a smaller one shows the part that fits), so only a screen model of fewer rows fails it.
  set.check = MakeWindow(console, {5, 5, 75, 24});
  set.summary = MakeWindow(console, {8, 7, 72, 18});
  set.conference = MakeWindow(console, kConferenceInterior);
  set.notice = MakeWindow(console, {8, 12, 72, 17});
  set.progress = MakeWindow(console, {10, 12, 70, 14});
  set.history = MakeWindow(console, kConferenceInterior);
  if (!set.check || !set.summary || !set.conference || !set.notice || !set.progress || !set.history) {
    console.WriteLine("Failed to initialize window!");
    throw ProgramEnd{0};
  }
  return set;
}

void ShowTitleScreen(Console& console, const ConfigBlock& config, const FiguresSource& source) {
  // Blue on cyan: only the low three bits of a background colour count.
  console.SetBackground(kLightCyan);
  console.SetForeground(kBlue);
  console.MoveCursor(1, 1);
  // Each line fills a whole row, so the next one starts on the row below without a line end.
  console.Write("\xDA" + std::string(78, '\xC4') + "\xBF");
  console.Write(TitleLine(kScreenNoticeField, kScreenBetaMark, source.processor));
  console.Write("\xC0" + std::string(78, '\xC4') + "\xD9");

  // The status bar: solid light grey, the board's name in red and its phone in black on it.
  console.SetBackground(kLightGrey);
  console.SetForeground(kLightGrey);
  console.MoveCursor(1, kStatusRow);
  console.Write(std::string(kScreenWidth, '\xDB'));
  console.MoveCursor(1, kStatusRow);
  console.SetForeground(kRed);
  console.Write("      ");
  console.Write(config.BbsName.view());
  console.SetForeground(kBlack);
  console.Write("   ");
  console.Write(config.BbsPhone.view());
  console.SetBackground(kBlack);
}

bool PrepareReportWindow(ScreenWindow& window, std::string_view title,
                         std::optional<std::string_view> prompt) {
  window.SetFrameChars(kDoubleLineFrame);
  window.SetFrameColours(kFrameColour, kMonoFrame);
  window.AddHeader(title, kHeaderCentred, kHeaderColour, kMonoHeader);
  // Two columns to the right and one row below, attributes only.
  window.AddShadow(0, 0, kShadowColour, kMonoShadow);
  const bool shown = prompt && window.AddPrompt(*prompt, kHeaderBottomRight, kHeaderColour, kMonoHeader);
  window.SetTextColours(kBodyColour, kMonoBody);
  return shown;
}

bool ShowHistoryWindow(Console& console, WindowSet& windows, std::string_view title,
                       std::optional<std::string_view> prompt) {
  // The window shown last goes first: it lies over the others.
  DestroyWindow(windows.history);
  windows.history = MakeWindow(console, kConferenceInterior);
  if (!windows.history) return false;
  const bool shown = PrepareReportWindow(*windows.history, title, prompt);
  DisplayWindow(*windows.history);
  return shown;
}

std::string ScanningText(const FiguresSource& source) {
  if (source.SorrelTexts()) return CenterText(kScanningSorrel, kProgressLineWidth);
  return CenterText(FittedWording(kScanningNamed, source, kScanningSorrel.size()), kProgressLineWidth);
}

void ShowClosingNotice(Console& console, WindowSet& windows, const FiguresSource& source) {
  // The history window, when the run showed one, lies over the conference window.
  DestroyWindow(windows.history);
  DestroyWindow(windows.conference);
  PrepareReportWindow(*windows.notice, NoticeHeader(), " Press any key ");
  DisplayWindow(*windows.notice);
  console.HideCursor();
  console.WriteLine();
  console.SetForeground(kYellow);
  for (const NoticeLine& line : kClosingNotice) {
    const std::string text = source.SorrelTexts() || line.named[0].empty()
                                 ? std::string(line.sorrel)
                                 : FittedWording(line.named, source, line.sorrel.size());
    console.WriteLine(CenterText(text, kNoticeLineWidth));
  }
  console.SetForeground(kWhite);
  // A key pressed during the run does not end the notice.
  console.FlushKeyboard();
  console.WaitForKey();
  console.NormalCursor();
  console.MoveCursor(1, kStatusRow);
}

}  // namespace varnex
