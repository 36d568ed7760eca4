#pragma once
// The windows of a run, the title screen, the preparation every report window gets, and the
// closing notice.

#include <memory>
#include <optional>
#include <string>
#include <string_view>


#include "config/config_block.h"
#include "figures/run_figures.h"
#include "screen/console.h"
#include "screen/window.h"

namespace varnex {

// Created once, before the title screen, and kept for the whole run. check is never displayed:
// it only makes sure that the screen is large enough for the tallest frame. history has the
// conference window's place; ShowHistoryWindow makes it anew for each section of the history
// pages.
struct WindowSet {
  std::unique_ptr<ScreenWindow> check, summary, conference, notice, progress, history;
};

// Creates the five windows in order. When one cannot be created: "Failed to initialize
// window!", then ProgramEnd{0}.
WindowSet CreateWindows(Console& console);

// The title box on rows 1 to 3 and the status bar with the board's name and phone on row 24,
// drawn over the shaded backdrop. The title names the processor whose log is read.
void ShowTitleScreen(Console& console, const ConfigBlock& config, const FiguresSource& source = FiguresSource{});

// The progress window's line while the log is scanned, "Scanning Sorrel! log file" for a
// Sorrel log, centred in the window's 61 columns; another processor's log is named in
// Sorrel's place, in the columns Sorrel's name takes (wording.h).
std::string ScanningText(const FiguresSource& source);

// Double-line frame, title centred in the top line, shadow, the prompt (when given) right in
// the bottom line, white-on-blue body. True when the prompt is shown: a console in batch mode
// leaves it out.
bool PrepareReportWindow(ScreenWindow& window, std::string_view title,
                         std::optional<std::string_view> prompt);

// Takes the history window off the screen (when shown) and makes it anew, prepared with
// PrepareReportWindow (title, prompt), and displays it over what it covers. True when the
// prompt is shown. Without memory for the window nothing is displayed (false), and the console
// writes where it wrote before.
bool ShowHistoryWindow(Console& console, WindowSet& windows, std::string_view title,
                       std::optional<std::string_view> prompt);

// Destroys the history and the conference window and shows the notice window until a key is
// pressed (no wait in batch mode). The notice stays on the screen. Its lines name the
// processor whose log was read, each in the columns of a Sorrel log's notice (wording.h).
void ShowClosingNotice(Console& console, WindowSet& windows, const FiguresSource& source = FiguresSource{});

}  // namespace varnex
