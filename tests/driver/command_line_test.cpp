/*
 * Runs tables of command lines through ParseCommandLine and compares what comes back by three
 * routes: the returned action, the RunOptions fields it fills and the log name it may replace.
 * Each row starts from default options and the name "sr.log", so no row depends on another. The
 * first table covers the run switches and the log name, the second the history switches. The
 * second also hands the same arguments to CommandLineUsageError, which reads them separately and
 * has to agree with the parser on whether and where reading stopped.
 */
#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <optional>

namespace varnex {
namespace {

struct Case {
  // Order matters within a row: {"/x", "/B"} expects Help but {"/B", "/x"} expects Run, because an
  // unrecognised argument is passed over only once "/A", "/S" or "/B" has been read.
  std::vector<std::string> arguments;
  CommandAction action;
  // Holds what was set before reading stopped, whatever the action: {"/B", "/c"} expects Configure
  // with batch still true. A row giving {} expects the defaults.
  RunOptions options;
  // "sr.log" here means the name was left alone. An empty string is a real expectation too: a bare
  // "/F" replaces the name with nothing.
  std::string log_name;
};

TEST(CommandLine, ArgumentsTakenInOrder) {
  // Five bools in a row: swapping two still compiles, so keep the order, which in switches is
  // "/B", "/S", "/A", "/D", "/P".
  auto opts = [](bool batch, bool summary_only, bool conference_only, bool view_after, bool hide) {
    RunOptions o;
    o.batch = batch;
    o.summary_only = summary_only;
    o.conference_only = conference_only;
    o.view_after = view_after;
    o.hide_passthrough = hide;
    return o;
  };
  const std::vector<Case> cases = {
      {{}, CommandAction::Run, opts(false, false, false, false, false), "sr.log"},
      {{"/?"}, CommandAction::Help, opts(false, false, false, false, false), "sr.log"},
      {{"?"}, CommandAction::Help, {}, "sr.log"},
      {{"h"}, CommandAction::Help, {}, "sr.log"},
      {{"/h"}, CommandAction::Help, {}, "sr.log"},
      {{"/init"}, CommandAction::Configure, {}, "sr.log"},
      // "/C" is "/INIT" (the "Bad path" line names it); only the whole argument.
      {{"/C"}, CommandAction::Configure, {}, "sr.log"},
      {{"/c"}, CommandAction::Configure, {}, "sr.log"},
      {{"/B", "/c"}, CommandAction::Configure, opts(true, false, false, false, false), "sr.log"},
      {{"/C", "/?"}, CommandAction::Configure, {}, "sr.log"},
      {{"/Fnew.log", "/C"}, CommandAction::Configure, {}, "new.log"},
      {{"/CX"}, CommandAction::Help, {}, "sr.log"},
      {{"C"}, CommandAction::Help, {}, "sr.log"},
      {{"/S", "/CONFIG"}, CommandAction::Run, opts(false, true, false, false, false), "sr.log"},
      {{"/a", "/s", "/b", "/d", "/p"}, CommandAction::Run, opts(true, true, true, true, true), "sr.log"},
      {{"/x"}, CommandAction::Help, {}, "sr.log"},
      {{"/B", "/x"}, CommandAction::Run, opts(true, false, false, false, false), "sr.log"},
      {{"/x", "/B"}, CommandAction::Help, {}, "sr.log"},
      {{"/S", "junk"}, CommandAction::Run, opts(false, true, false, false, false), "sr.log"},
      {{"/A", "-A"}, CommandAction::Run, opts(false, false, true, false, false), "sr.log"},
      // "/D" and "/P" do not silence unrecognised arguments after them.
      {{"/D", "/AB"}, CommandAction::Help, opts(false, false, false, true, false), "sr.log"},
      {{"/P", "A"}, CommandAction::Help, opts(false, false, false, false, true), "sr.log"},
      // The log of this run, exactly as typed: letter case and length kept, paths of every
      // shape.
      {{"/fmylog.txt"}, CommandAction::Run, {}, "mylog.txt"},
      {{"/Fverylongname.log"}, CommandAction::Run, {}, "verylongname.log"},
      {{"/F/srv/bbs/SR.LOG"}, CommandAction::Run, {}, "/srv/bbs/SR.LOG"},
      {{"/Fsub/SR.LOG"}, CommandAction::Run, {}, "sub/SR.LOG"},
      {{"/FSUB/Sr.Log"}, CommandAction::Run, {}, "SUB/Sr.Log"},
      {{"/f./SR.LOG", "/b"}, CommandAction::Run, opts(true, false, false, false, false), "./SR.LOG"},
      {{"/f../Other Board/sorrel-activity.log"}, CommandAction::Run, {}, "../Other Board/sorrel-activity.log"},
      {{"/F/" + std::string(300, 'd') + "/sr.log"}, CommandAction::Run, {}, "/" + std::string(300, 'd') + "/sr.log"},
      {{"/F"}, CommandAction::Run, {}, ""},
      {{"/Fone", "/ftwo"}, CommandAction::Run, {}, "two"},
      // The name is replaced before "/INIT" is seen, so the dialogue shows it.
      {{"/Fnew.log", "/INIT"}, CommandAction::Configure, {}, "new.log"},
      // The help word ends the reading: a later "/F" is never reached.
      {{"/?", "/Fx"}, CommandAction::Help, {}, "sr.log"},
  };
  for (const Case& c : cases) {
    // Declared inside the loop because the parser changes it only on "/F"; shared between rows,
    // "new.log" from one would show up in the next.
    std::string log_name = "sr.log";  // the configured one
    RunOptions options;
    const CommandAction action = ParseCommandLine(c.arguments, options, log_name);
    std::string label;
    // The quotes keep arguments containing spaces readable, as in '/f../Other
    // Board/sorrel-activity.log'. The row without arguments gives an empty label.
    for (const std::string& a : c.arguments) label += "'" + a + "' ";
    EXPECT_EQ(action, c.action) << label;
    EXPECT_EQ(options.batch, c.options.batch) << label;
    EXPECT_EQ(options.summary_only, c.options.summary_only) << label;
    EXPECT_EQ(options.conference_only, c.options.conference_only) << label;
    EXPECT_EQ(options.view_after, c.options.view_after) << label;
    EXPECT_EQ(options.hide_passthrough, c.options.hide_passthrough) << label;
    EXPECT_EQ(log_name, c.log_name) << label;
  }
}

TEST(CommandLine, HistorySwitches) {
  struct HistoryCase {
    std::vector<std::string> arguments;
    CommandAction action;
    // Switches read before the stop keep their effect and later ones have none: {"/R", "/L0",
    // "/J"} expects rotated true but json false.
    bool rotated;
    // Empty means no period was accepted. Both ends of 1 to 3660 are valid, 0 and 3661 are not,
    // and a number too long for 32 bits has to be refused rather than wrapped into range.
    std::optional<std::int32_t> period_days;
    bool json;
  };
  const HistoryCase cases[] = {
      {{"/R"}, CommandAction::Run, true, std::nullopt, false},
      {{"/r", "/j"}, CommandAction::Run, true, std::nullopt, true},
      {{"/J"}, CommandAction::Run, false, std::nullopt, true},
      {{"/L7"}, CommandAction::Run, false, 7, false},
      {{"/l1"}, CommandAction::Run, false, 1, false},
      {{"/L3660"}, CommandAction::Run, false, 3660, false},
      {{"/L0007"}, CommandAction::Run, false, 7, false},
      {{"/L7", "/L30"}, CommandAction::Run, false, 30, false},  // a later one replaces an earlier one
      // Anything else that begins with "/L" stops the reading as a usage error.
      {{"/L"}, CommandAction::UsageError, false, std::nullopt, false},
      {{"/L0"}, CommandAction::UsageError, false, std::nullopt, false},
      {{"/L3661"}, CommandAction::UsageError, false, std::nullopt, false},
      {{"/Lx"}, CommandAction::UsageError, false, std::nullopt, false},
      {{"/L7x"}, CommandAction::UsageError, false, std::nullopt, false},
      {{"/L 7"}, CommandAction::UsageError, false, std::nullopt, false},
      {{"/L+7"}, CommandAction::UsageError, false, std::nullopt, false},
      {{"/LOG"}, CommandAction::UsageError, false, std::nullopt, false},
      {{"/L99999999999999999999999"}, CommandAction::UsageError, false, std::nullopt, false},
      {{"/B", "/L0"}, CommandAction::UsageError, false, std::nullopt, false},  // "/B" silences unrecognised arguments only
      {{"/R", "/L0", "/J"}, CommandAction::UsageError, true, std::nullopt, false},
      {{"/L0", "/?"}, CommandAction::UsageError, false, std::nullopt, false},
      {{"/?", "/L0"}, CommandAction::Help, false, std::nullopt, false},  // the help word ends the reading first
      {{"/x", "/L0"}, CommandAction::Help, false, std::nullopt, false},
      {{"/INIT", "/L0"}, CommandAction::Configure, false, std::nullopt, false},
      // Whole arguments only.
      {{"/RJ"}, CommandAction::Help, false, std::nullopt, false},
      {{"/J7"}, CommandAction::Help, false, std::nullopt, false},
  };
  for (const HistoryCase& c : cases) {
    std::string log_name = "sr.log";
    RunOptions options;
    std::string label;
    for (const std::string& a : c.arguments) label += "'" + a + "' ";
    // Has to come before the checks below, since this call is what fills options.
    EXPECT_EQ(ParseCommandLine(c.arguments, options, log_name), c.action) << label;
    EXPECT_EQ(options.rotated, c.rotated) << label;
    // An empty optional never equals a number, so a refused "/L0" must leave the period unset, not
    // store 0.
    EXPECT_EQ(options.period_days, c.period_days) << label;
    EXPECT_EQ(options.json, c.json) << label;
    // The report of a usage error names the argument at which the reading stopped, as typed.
    const std::string usage = CommandLineUsageError(c.arguments);
    // Checks both directions: text for a usage error, none otherwise. For {"/?", "/L0"} it must be
    // empty although a bad "/L" follows.
    EXPECT_EQ(usage.empty(), c.action != CommandAction::UsageError) << label << usage;
  }
  // The valid "/L7" is passed over, "/lweek" is quoted in its own letter case, and the equally bad
  // "/L0" after it goes unmentioned.
  EXPECT_EQ(CommandLineUsageError({"/L7", "/lweek", "/L0"}),
            "\"/lweek\": /L takes a number of days from 1 to 3660 (/L7: the last 7 days)");
}

}  // namespace
}  // namespace varnex
