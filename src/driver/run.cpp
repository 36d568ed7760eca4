#include "driver/run.h"

#include "screen/program_end.h"

#include "analysis/area_table.h"
#include "analysis/log_scanner.h"
#include "config/config_block.h"
#include "config/config_dialog.h"
#include "config/exe_patcher.h"
#include "driver/command_line.h"
#include "driver/viewer_launch.h"
#include "files/file_names.h"
#include "files/io_error.h"
#include "files/text_file.h"
#include "report/activity_summary.h"
#include "report/conference_listing.h"
#include "report/display_file.h"
#include "report/run_options.h"
#include "report/scan_messages.h"
#include "report/window_set.h"
#include "screen/colours.h"
#include "screen/console.h"
#include "screen/window.h"
#include "text/dates.h"
#include "text/text.h"

namespace varnex {
namespace {

// The records of one run, owned here and handed to each step.
struct RunState {
  RunOptions options;
  AreaTable areas;
  RunTotals totals;
  SessionCounters session;
};

[[noreturn]] void EndProgram() { throw ProgramEnd{0}; }

// The run's scan sink: the scan's messages are seen as they come (presented at most once per
// refresh interval, so that a log full of them does not cost a terminal write per line; what
// is left is presented between blocks once due, and at the scan's end), and between blocks a
// Ctrl-Break ends the run.
class LiveScanSink final : public ConsoleScanSink {
 public:
  using ConsoleScanSink::ConsoleScanSink;
  void MalformedCount(std::string_view word) override {
    ConsoleScanSink::MalformedCount(word);
    unseen_ = !console().FlushIfDue();
  }
  void BetweenBlocks() override {
    console().Poll();
    if (unseen_) unseen_ = !console().FlushIfDue();
  }

 private:
  bool unseen_ = false;  // console output not presented yet
};

void StartUp(Console& console, ConfigBlock& config) {
  InitCapitals();
  CaptureToday();
  if (ConfigurationNeeded(config)) ConfigureInteractively(console);
  CountRun(config);  // what the run shows when the store fails; a store counts from the file
  StoreConfiguration(console, RunCounting::CountThisRun);
  console.Poll();
  console.SetBackground(kBlack);
  console.ClearScreen();
}

void ReadCommandLine(Console& console, const std::vector<std::string>& arguments, RunState& run,
                     ConfigBlock& config) {
  const CommandAction action = ParseCommandLine(arguments, run.options, config);
  console.set_batch(run.options.batch);
  switch (action) {
    case CommandAction::Help:
      ShowHelpScreen(console);
      EndProgram();
    case CommandAction::Configure:
      ConfigureInteractively(console);
    case CommandAction::Run:
      break;
  }
}

// One of the two input files suffices here; a missing areas file fails later, when it is read.
void CheckInputFiles(Console& console, const ConfigBlock& config) {
  if (FileExists(config.LogFileName.view()) || FileExists(config.AreasFileName.view())) return;
  console.WriteLine("ERROR! The " + std::string(config.LogFileName.view()) + " and " +
                    std::string(config.AreasFileName.view()) + " files must be located");
  console.WriteLine("in the same directory VARNEX is executed from.");
  EndProgram();
}

std::unique_ptr<TextFileReader> OpenLog(Console& console, const ConfigBlock& config) {
  if (!FileExists(config.LogFileName.view())) {
    console.ClearScreen();
    console.WriteLine("Bad path to log file. \"Run VARNEX /C\"");
    EndProgram();
  }
  return std::make_unique<TextFileReader>(config.LogFileName.view());
}

void ScanWithProgress(Console& console, WindowSet& windows, TextFileReader& log, RunState& run) {
  ScreenWindow& progress = *windows.progress;
  PrepareReportWindow(progress, " Initializing Log File Statistics ", " Please wait! ");
  DisplayWindow(progress);
  console.HideCursor();
  console.SetForeground(kYellow);
  console.WriteLine();
  console.WriteLine();
  console.Write(CenterText("Scanning Sorrel! log file", 61));
  LiveScanSink messages(console);
  // The title screen and the progress window are seen before the scan begins, and its last
  // messages before the window goes.
  console.Flush();
  ScanLog(log, run.totals, run.session, run.areas, messages);
  console.Flush();
  console.Poll();
  DestroyWindow(windows.progress);
}

void RunSequence(Console& console, RunState& run, ConfigBlock& config) {
  console.HideCursor();
  run.areas.Clear();
  ClearCounters(run.totals, run.session);
  // The cleared screen is seen before the areas file is read (also when reading it fails).
  console.Flush();
  run.areas.ReadAreasFile(config.AreasFileName.view());
  console.Poll();
  std::unique_ptr<TextFileReader> log = OpenLog(console, config);

  WindowSet windows = CreateWindows(console);
  console.FillRegion(1, 2, 80, console.rows() - 1, 176, 0x07);
  ShowTitleScreen(console, config);
  ScanWithProgress(console, windows, *log, run);

  console.Flush();
  std::unique_ptr<DisplayFile> display = CreateDisplayFile(config.OutputFileName.view());
  console.Poll();
  if (!run.options.conference_only)
    WriteActivitySummary(console, *windows.summary, *display, run.totals, run.areas, config);
  DestroyWindow(windows.summary);
  console.Poll();
  if (!run.options.summary_only) WriteConferenceActivity(console, *windows.conference, *display, run.areas, run.options);
  console.Flush();
  display->Close();
  console.Poll();

  ShowClosingNotice(console, windows);
  console.FlushKeyboard();
  // Nobody is there to look at the viewer in batch mode.
  if (run.options.view_after && !console.batch()) LaunchViewer(console, windows, config);
  console.NormalCursor();
}

}  // namespace

int RunVarnex(Console& console, const std::vector<std::string>& arguments) {
  ConfigBlock& config = Config();
  RunState run;
  StartUp(console, config);
  ReadCommandLine(console, arguments, run, config);
  CheckInputFiles(console, config);
  RunSequence(console, run, config);
  return 0;
}

}  // namespace varnex
