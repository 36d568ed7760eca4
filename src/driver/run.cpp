#include "driver/run.h"

#include <utility>

#include "screen/program_end.h"

#include "arealists/area_lists.h"
#include "config/config_block.h"
#include "config/config_dialog.h"
#include "logformats/log_detection.h"
#include "logformats/log_format.h"
#include "logformats/processor_lines.h"
#include "config/exe_patcher.h"
#include "driver/command_line.h"
#include "driver/viewer_launch.h"
#include "figures/run_figures.h"
#include "files/file_names.h"
#include "files/io_error.h"
#include "files/text_file.h"
#include "report/activity_summary.h"
#include "report/conference_listing.h"
#include "report/display_file.h"
#include "report/history_pages.h"
#include "report/json_figures.h"
#include "report/run_options.h"
#include "report/scan_messages.h"
#include "report/window_set.h"
#include "scan/log_file.h"
#include "scan/history_files.h"
#include "scan/history_scan.h"
#include "scan/log_scan.h"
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
  std::optional<LogFormat> forced_format;           // VARNEX_LOG_FORMAT
  const ProcessorFormat* format = &kSorrelFormat;  // the log's, found before the areas file is read
  ProcessorSettings settings;                      // what a processor's area list tells its reader
  RunFigures figures;                              // what the scan found, which the report shows
  std::vector<std::string> notes;                  // lines of the areas file and logs left out
  // The log of this run: the configured one, or the path "/F" gives as typed. Every step that
  // reads the log takes its name from here; the stored field holds at most 12 characters and
  // never the path of "/F".
  std::string log_name;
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
  run.log_name = config.LogFileName.view();
  const CommandAction action = ParseCommandLine(arguments, run.options, run.log_name);
  console.set_batch(run.options.batch);
  switch (action) {
    case CommandAction::Help:
      ShowHelpScreen(console);
      EndProgram();
    case CommandAction::Configure:
      ConfigureInteractively(console, run.log_name);
    case CommandAction::UsageError:
      // The program's entry reports it before the run is counted; a run that reaches it here
      // ends as a usage error too.
      throw ProgramEnd{kExitUsage};
    case CommandAction::Run:
      break;
  }
}

// One of the two input files suffices here; a missing areas file fails later, when it is read.
// When neither is there, the log's look-up failure is the exit code, so that cron and systemd
// see the run fail, and its report on standard error names both files as looked for.
void CheckInputFiles(Console& console, const ConfigBlock& config, std::string_view log_name) {
  const int log_error = FileLookUpError(log_name);
  if (log_error == 0 || FileExists(config.AreasFileName.view())) return;
  console.WriteLine("ERROR! The " + std::string(log_name) + " and " + std::string(config.AreasFileName.view()) +
                    " files must be located");
  console.WriteLine("in the same directory VARNEX is executed from.");
  throw IoError(log_error, ResolvedPath(log_name) + " and " + ResolvedPath(config.AreasFileName.view()));
}

// The log's processor, from the log's lines (or as VARNEX_LOG_FORMAT forces it); when they
// decide nothing (an empty log just after a rotation, blank lines, NULs), from those of its
// newest predecessor that decide (with /R), else from the form of the areas file, so that
// such a run still shows the processor's page and list. A log that is
// not there or cannot be opened here is taken for Sorrel's: opening it later reports why.
void FindLogFormat(RunState& run) {
  if (run.forced_format) {
    run.format = &FormatOf(*run.forced_format);
    return;
  }
  run.format = &kSorrelFormat;
  if (!FileExists(run.log_name)) return;
  std::optional<LogFormat> found;
  try {
    found = DecideLogFileFormat(run.log_name);
    // A live log just rotated tells nothing: its predecessors do.
    if (!found && run.options.rotated) found = FormatOfNewestPredecessor(run.log_name);
  } catch (const IoError&) {
    return;
  }
  if (!found) found = ProcessorOfAreasFile(Config().AreasFileName.view());
  run.format = &FormatOf(found.value_or(LogFormat::kSorrel));
}

// The areas, from the areas file in the form the log's format takes.
void ReadAreas(Console& console, const ConfigBlock& config, RunState& run) {
  AreasFile file = ReadAreas(config.AreasFileName.view(), *run.format, run.figures.areas, [&console] { console.Poll(); });
  run.settings = std::move(file.settings);
  run.notes = std::move(file.notes);
  run.figures.source.area_list = AreaListFormName(file.form);
}

// A log that is not there ends the run with the "Bad path" line on the screen, and with the
// look-up's failure as exit code and report, which names the file as looked for; a log that is
// there and cannot be opened ends it with the open's failure, named the same way.
std::unique_ptr<TextFileReader> OpenLog(Console& console, std::string_view log_name, const ProcessorFormat& format) {
  if (const int error = FileLookUpError(log_name)) {
    console.ClearScreen();
    console.WriteLine("Bad path to log file. \"Run VARNEX /C\"");
    throw IoError(error, ResolvedPath(log_name));
  }
  try {
    return OpenLogFile(log_name, format.line_ends);
  } catch (const IoError& failure) {
    throw IoError(failure.code(), ResolvedPath(log_name));
  }
}

// What was left out of the areas file and of the history, one line each, in the scan's colour.
void ShowNotes(Console& console, const std::vector<std::string>& notes) {
  if (notes.empty()) return;
  console.SetForeground(kScanColour);
  console.WriteLine();
  for (const std::string& note : notes) console.WriteLine(note);
}

void ScanWithProgress(Console& console, WindowSet& windows, TextFileReader& log, RunState& run) {
  ScreenWindow& progress = *windows.progress;
  PrepareReportWindow(progress, " Initializing Log File Statistics ", " Please wait! ");
  DisplayWindow(progress);
  console.HideCursor();
  console.SetForeground(kYellow);
  console.WriteLine();
  console.WriteLine();
  console.Write(ScanningText(run.figures.source));
  LiveScanSink messages(console);
  // The title screen and the progress window are seen before the scan begins, and its last
  // messages before the window goes.
  console.Flush();
  if (run.options.history()) {
    HistoryFiles history = GatherHistory(run.log_name, run.options.rotated, *run.format);
    run.notes.insert(run.notes.end(), history.notes.begin(), history.notes.end());
    ShowNotes(console, run.notes);
    std::int16_t year = 0, month = 0, day = 0;
    TodayDate(year, month, day);
    ScanHistory(*run.format, run.settings, history.files,
                HistoryRequest{run.options.period_days, CalendarToDay(day, month, year)}, run.figures, messages);
  } else {
    ShowNotes(console, run.notes);
    ScanLog(*run.format, run.settings, log, run.figures, messages);
  }
  console.Flush();
  console.Poll();
  DestroyWindow(windows.progress);
}

void RunSequence(Console& console, RunState& run, ConfigBlock& config) {
  console.HideCursor();
  run.figures = RunFigures{};
  run.figures.source.log_name = run.log_name;
  // The cleared screen is seen before the areas file is read (also when reading it fails).
  console.Flush();
  FindLogFormat(run);
  run.figures.source.processor = run.format->name;
  run.figures.source.message_base = run.format->message_base;
  ReadAreas(console, config, run);
  console.Poll();
  std::unique_ptr<TextFileReader> log = OpenLog(console, run.log_name, *run.format);

  WindowSet windows = CreateWindows(console);
  console.FillRegion(1, 2, 80, console.rows() - 1, 176, 0x07);
  ShowTitleScreen(console, config, run.figures.source);
  ScanWithProgress(console, windows, *log, run);

  console.Flush();
  std::unique_ptr<DisplayFile> display = CreateDisplayFile(config.OutputFileName.view(), run.figures.source);
  console.Poll();
  if (!run.options.conference_only)
    WriteActivitySummary(console, *windows.summary, *display, run.figures, config);
  DestroyWindow(windows.summary);
  console.Poll();
  if (!run.options.summary_only) WriteConferenceActivity(console, *windows.conference, *display, run.figures.areas, run.options);
  if (run.figures.history) WriteHistoryPages(console, windows, *display, run.figures, run.options);
  console.Flush();
  display->Close();
  console.Poll();
  if (run.options.json) WriteJsonFigures(config.OutputFileName.view(), run.figures, config);

  ShowClosingNotice(console, windows, run.figures.source);
  console.FlushKeyboard();
  // Nobody is there to look at the viewer in batch mode.
  if (run.options.view_after && !console.batch()) LaunchViewer(console, windows, config);
  console.NormalCursor();
}

}  // namespace

int RunVarnex(Console& console, const std::vector<std::string>& arguments, std::optional<LogFormat> forced_format) {
  ConfigBlock& config = Config();
  RunState run;
  run.forced_format = forced_format;
  StartUp(console, config);
  ReadCommandLine(console, arguments, run, config);
  CheckInputFiles(console, config, run.log_name);
  // A failure on a file (the areas file or one it includes, the log while it is read, the
  // display file, the file the built-in viewer shows) names it as the missing log's report
  // does: resolved in the board directory.
  try {
    RunSequence(console, run, config);
  } catch (const IoError& failure) {
    throw WithResolvedPath(failure);
  }
  return 0;
}

}  // namespace varnex
