#include "arealists/area_lists.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "arealists/area_list_lines.h"
#include "common/board_files.h"
#include "files/io_error.h"

namespace varnex {

// How a failing case shows the line's meaning.
void PrintTo(const AreaListLine& line, std::ostream* out);
void PrintTo(const AreaListLine& line, std::ostream* out) {
  *out << "{kind " << static_cast<int>(line.kind) << ", \"" << line.word << "\", passthrough "
       << line.passthrough << "}";
}

namespace {

using testing::DosLines;
using testing::ScratchDir;
using Kind = AreaListLine::Kind;

struct LineCase {
  const char* what;
  std::string line;
  Kind kind;
  std::string word;
  bool passthrough = false;
};

AreaListLine Expected(const LineCase& c) { return AreaListLine{c.kind, c.word, c.passthrough}; }

TEST(AreaListLines, Fidoconfig) {
  const LineCase cases[] = {
      {"echo area", "EchoArea TEST.ECHO /srv/msgb/test.echo -b squish", Kind::kArea, "TEST.ECHO"},
      {"local area", "LocalArea MY.LOCAL /srv/msgb/local", Kind::kArea, "MY.LOCAL"},
      {"bad area", "BadArea BAD /srv/msgb/bad", Kind::kArea, "BAD"},
      {"dupe area", "DupeArea DUPE /srv/msgb/dupe", Kind::kArea, "DUPE"},
      {"netmail area", "NetmailArea NETMAIL /srv/msgb/netmail -b squish", Kind::kNetmailArea, "NETMAIL"},
      {"netmail area by its other name", "NetArea NET /srv/msgb/net", Kind::kNetmailArea, "NET"},
      {"keyword in capitals", "ECHOAREA A.B /p", Kind::kArea, "A.B"},
      {"keyword in small letters", "netmailarea Net /p", Kind::kNetmailArea, "Net"},
      {"tag's letter case kept", "echoarea Fido.Chat /p", Kind::kArea, "Fido.Chat"},
      {"tabs and runs of blanks", "\t EchoArea\t\tTAG \t/p", Kind::kArea, "TAG"},
      {"tag as long as it is", "EchoArea " + std::string(40, 'T') + " /p", Kind::kArea, std::string(40, 'T')},
      {"passthrough path", "EchoArea PASS.ECHO passthrough 2:1/2", Kind::kArea, "PASS.ECHO", true},
      {"passthrough in any letter case", "EchoArea PASS.ECHO PassThrough", Kind::kArea, "PASS.ECHO", true},
      {"passthrough option", "EchoArea P.E /srv/p -b jam -Pass 2:1/2", Kind::kArea, "P.E", true},
      {"a path beginning with the word", "EchoArea X passthroughs", Kind::kArea, "X", false},
      {"the word as a later word", "EchoArea X /p -d passthrough", Kind::kArea, "X", false},
      {"comment line", "# EchoArea OLD /p", Kind::kNothing, ""},
      {"comment behind blanks", "   #EchoArea OLD /p", Kind::kNothing, ""},
      {"comment after the text", "EchoArea TAG passthrough # was /p", Kind::kArea, "TAG", true},
      {"comment takes the path", "EchoArea TAG # passthrough", Kind::kArea, "TAG", false},
      {"comment takes the tag", "EchoArea # TAG /p", Kind::kNothing, ""},
      {"comment after a tab", "EchoArea TAG\t#\tpassthrough", Kind::kArea, "TAG", false},
      {"# inside a word", "EchoArea C#.LANG /p", Kind::kArea, "C#.LANG"},
      {"# starting a word", "EchoArea TAG #passthrough", Kind::kArea, "TAG", false},
      {"no tag", "EchoArea", Kind::kNothing, ""},
      {"defaults are no area", "EchoAreaDefaults passthrough", Kind::kNothing, ""},
      {"other statement", "sysop Test Sysop", Kind::kNothing, ""},
      {"empty line", "", Kind::kNothing, ""},
      {"include", "include areas.cfg", Kind::kInclude, "areas.cfg"},
      {"include in capitals, tabs", "\tINCLUDE\t/etc/fido/areas\t ", Kind::kInclude, "/etc/fido/areas"},
      {"include: the rest of the line", "Include my areas", Kind::kInclude, "my areas"},
      {"include with a comment", "include areas # the echoes", Kind::kInclude, "areas"},
      {"include of nothing", "include   ", Kind::kNothing, ""},
      {"comment character", "CommentChar ;", Kind::kCommentChar, ";"},
      {"not a comment character", "commentChar x", Kind::kNothing, ""},
  };
  for (const LineCase& c : cases) EXPECT_EQ(FidoconfigLine(c.line, '#'), Expected(c)) << c.what;

  // With another comment character, "#" is text and ";" comments.
  const LineCase semicolon[] = {
      {"; line", "; EchoArea OLD /p", Kind::kNothing, ""},
      {"; after the text", "EchoArea TAG ; passthrough", Kind::kArea, "TAG", false},
      {"# is text", "EchoArea TAG # passthrough", Kind::kArea, "TAG", false},
      {"# line is a statement of no meaning", "# EchoArea OLD /p", Kind::kNothing, ""},
  };
  for (const LineCase& c : semicolon) EXPECT_EQ(FidoconfigLine(c.line, ';'), Expected(c)) << c.what;
}

TEST(AreaListLines, SquishCfg) {
  const LineCase cases[] = {
      {"echo area", "EchoArea FIDO.CHAT /var/msgs/chat -$ 1:2/3 1:2/4", Kind::kArea, "FIDO.CHAT"},
      {"local area", "LocalArea MY.LOCAL /var/msgs/local", Kind::kArea, "MY.LOCAL"},
      {"bad area", "BadArea BAD_MSGS /var/msgs/bad", Kind::kArea, "BAD_MSGS"},
      {"dupe area", "DupeArea DUPES /var/msgs/dupes", Kind::kArea, "DUPES"},
      {"net area", "NetArea NETMAIL /var/msgs/net -p1:2/3", Kind::kNetmailArea, "NETMAIL"},
      {"keyword in any letter case", "ECHOAREA A /p", Kind::kArea, "A"},
      {"tabs", "\techoarea\tTab.Tag\t/p\t-0", Kind::kArea, "Tab.Tag", true},
      {"passthrough flag", "EchoArea PASS /var/msgs/pass -0 1:2/3", Kind::kArea, "PASS", true},
      {"passthrough flag with a slash", "EchoArea PASS /var/msgs/pass /0", Kind::kArea, "PASS", true},
      {"passthrough net area", "NetArea NET2 /p -0", Kind::kNetmailArea, "NET2", true},
      {"-0 as the path is a path", "EchoArea ODD -0 1:2/3", Kind::kArea, "ODD", false},
      {"other flags", "EchoArea A /p -$ -f -h -s -p1:2/3 -x", Kind::kArea, "A", false},
      {"comment line", "; EchoArea OLD /p", Kind::kNothing, ""},
      {"comment after blanks", "   ;EchoArea OLD /p", Kind::kNothing, ""},
      {"comment after the text", "EchoArea A /p ; -0", Kind::kArea, "A", false},
      {"comment without a blank before it", "EchoArea A /p;-0", Kind::kArea, "A", false},
      {"comment takes the tag", "EchoArea ;A /p", Kind::kNothing, ""},
      {"no tag", "NetArea", Kind::kNothing, ""},
      {"other statement", "Address 1:2/3", Kind::kNothing, ""},
      {"fidoconfig's netmail keyword is nothing here", "NetmailArea NETMAIL /p", Kind::kNothing, ""},
      {"AREAS.BBS", "AreasBBS /etc/squish/areas.bbs", Kind::kAreasBbs, "/etc/squish/areas.bbs"},
      {"AREAS.BBS in capitals, comment", "AREASBBS\tareas.bbs ; the echoes", Kind::kAreasBbs, "areas.bbs"},
      {"AREAS.BBS of nothing", "AreasBBS", Kind::kNothing, ""},
      {"include", "Include route.cfg", Kind::kInclude, "route.cfg"},
  };
  for (const LineCase& c : cases) EXPECT_EQ(SquishCfgLine(c.line), Expected(c)) << c.what;
}

TEST(AreaListLines, CrashMailPrefs) {
  const LineCase cases[] = {
      {"echo area", "AREA \"TESTAREA\" 99:99/1.0 MSG \"areas/testarea\"", Kind::kArea, "TESTAREA"},
      {"netmail area", "NETMAIL \"NETMAIL\" 99:99/1 MSG \"areas/netmail\"", Kind::kNetmailArea, "NETMAIL"},
      {"local area", "LOCALAREA \"LOCAL\" 99:99/1 JAM \"areas/local\"", Kind::kArea, "LOCAL"},
      {"bad area", "AREA \"BAD\" 99:99/1 MSG \"areas/bad\"", Kind::kArea, "BAD"},
      {"no message base: passthrough", "AREA \"PASS.ECHO\" 99:99/1", Kind::kArea, "PASS.ECHO", true},
      {"no message base, trailing blanks", "AREA \"PASS.ECHO\" 99:99/1  \t", Kind::kArea, "PASS.ECHO", true},
      {"keyword in small letters", "area \"Mixed.Case\" 1:2/3 JAM x", Kind::kArea, "Mixed.Case"},
      {"unquoted tag", "AREA PLAIN 1:2/3 MSG x", Kind::kArea, "PLAIN"},
      {"quoted tag with a blank", "AREA \"TWO WORDS\" 1:2/3 MSG x", Kind::kArea, "TWO WORDS"},
      {"backslash before a quote", "AREA \"A\\\"B\" 1:2/3 MSG x", Kind::kArea, "A\"B"},
      {"backslash before a backslash", "AREA \"A\\\\B\" 1:2/3", Kind::kArea, "A\\B", true},
      {"tabs", "\tAREA\t\"TAB\"\t1:2/3\tMSG\tx", Kind::kArea, "TAB"},
      {"quoted keyword", "\"AREA\" \"Q\" 1:2/3 MSG x", Kind::kArea, "Q"},
      {"empty quoted tag", "AREA \"\" 1:2/3 MSG x", Kind::kArea, ""},
      {"no tag", "AREA", Kind::kNothing, ""},
      {"template area", "AREA \"DEFAULT\" 1:2/3 JAM \"areas/%a\"", Kind::kNothing, ""},
      {"group template area", "AREA \"default_a\" 1:2/3 JAM \"areas/%a\"", Kind::kNothing, ""},
      {"a tag beginning with DEFAULT", "AREA \"DEFAULTS\" 1:2/3 JAM x", Kind::kArea, "DEFAULTS"},
      {"comment", "; AREA \"OLD\" 1:2/3 MSG x", Kind::kNothing, ""},
      {"comment without a blank", ";AREA \"OLD\" 1:2/3 MSG x", Kind::kNothing, ""},
      {"other statement", "SYSOP \"Test Sysop\"", Kind::kNothing, ""},
      {"area-like statement", "AREAFIXINFO \"TESTPASS\" \"A\" \"\" \"\"", Kind::kNothing, ""},
  };
  for (const LineCase& c : cases) EXPECT_EQ(CrashMailPrefsLine(c.line), Expected(c)) << c.what;
}

TEST(AreaListLines, AreasBbs) {
  const LineCase cases[] = {
      {"area", "/var/msgs/fido FIDO.NET 1:2/3", Kind::kArea, "FIDO.NET"},
      {"passthrough code", "P PASS.ECHO 1:2/3", Kind::kArea, "PASS.ECHO", true},
      {"any word beginning with P", "Pass PASS.ECHO", Kind::kArea, "PASS.ECHO", true},
      {"small p is a path", "p FIDO", Kind::kArea, "FIDO"},
      {"leading blanks and tabs", " \t P\tPASS", Kind::kArea, "PASS", true},
      {"tab between the words", "/var/msgs/fido\tFIDO.NET\t1:2/3", Kind::kArea, "FIDO.NET"},
      {"one word: empty tag", "/var/msgs/one", Kind::kArea, ""},
      {"comment", "; areas", Kind::kNothing, ""},
      {"comment behind a tab", "\t; areas", Kind::kNothing, ""},
      {"blanks and tabs only", " \t ", Kind::kNothing, ""},
      {"empty", "", Kind::kNothing, ""},
      {"a semicolon later is text", "/x ;TAG", Kind::kArea, ";TAG"},
  };
  for (const LineCase& c : cases) EXPECT_EQ(AreasBbsLine(c.line), Expected(c)) << c.what;
}

TEST(DetectAreaListForm, FromTheText) {
  struct DetectCase {
    const char* what;
    std::string head;
    LogFormat log;
    AreaListForm form;
  };
  const auto hpt = LogFormat::kHpt, squish = LogFormat::kSquish, crashmail = LogFormat::kCrashMail;
  const auto bbs = AreaListForm::kAreasBbs, fido = AreaListForm::kFidoconfig, sq = AreaListForm::kSquishCfg,
             prefs = AreaListForm::kCrashMailPrefs;
  const DetectCase cases[] = {
      {"empty file", "", squish, bbs},
      {"AREAS.BBS", DosLines({"Heron Point BBS", "/msgs/a ONE 1:2/3", "P TWO 1:2/3"}), hpt, bbs},
      {"AREAS.BBS with a Squish log", DosLines({"Heron Point", "/msgs/a ONE"}), squish, bbs},
      {"comments only", DosLines({"; EchoArea A /p", "# NetmailArea N /p"}), hpt, bbs},
      {"prefs: quoted tag", DosLines({"SYSOP \"Me\"", "AREA \"A\" 1:2/3 MSG a"}), squish, prefs},
      {"prefs: netmail", "netmail \"NET\" 1:2/3 MSG n\n", hpt, prefs},
      {"prefs: unquoted tag, AKA, base", "AREA TEST 99:99/1.0 JAM x\n", squish, prefs},
      {"AREAS.BBS line of a path NETMAIL", DosLines({"Areas", "NETMAIL NET 1:2/3", "AREA ONE 1:2/3"}), hpt, bbs},
      {"prefs: node line", "NODE 99:99/99 \"ZIP\" \"\"\n", hpt, prefs},
      {"prefs before echo area lines", "EchoArea A /p\nAREA \"B\" 1:2/3\n", squish, prefs},
      {"NetArea: Squish log", "NetArea NETMAIL /msgs/net\nEchoArea A /msgs/a\n", squish, sq},
      {"NetArea: hpt log", "NetArea NETMAIL /msgs/net\nEchoArea A /msgs/a\n", hpt, fido},
      {"NetArea and a Squish flag", "NetArea NETMAIL /msgs/net\nEchoArea A /msgs/a -0\n", hpt, sq},
      {"squish: AreasBBS", "AreasBBS areas.bbs\n", crashmail, sq},
      {"squish: -0 flag", "EchoArea A /msgs/a -0 1:2/3\n", hpt, sq},
      {"squish: -$ flag", "echoarea A /msgs/a -$m200\n", hpt, sq},
      {"squish: -p flag", "EchoArea A /msgs/a -p1:2/3\n", hpt, sq},
      {"squish: -P flag", "EchoArea A /msgs/a -P1:2/3\n", hpt, sq},
      {"-p N, no Squish flag: Squish log", "EchoArea A /msgs/a -p 14\n", squish, sq},
      {"-p N, no Squish flag: hpt log", "EchoArea A /msgs/a -p 14\n", hpt, fido},
      {"squish: over a fidoconfig keyword", "NetmailArea N /p\nEchoArea A /p -$\n", hpt, sq},
      {"squish: CR line ends", "EchoArea A /p\rEchoArea B /p -0\r", hpt, sq},
      {"squish flag inside a comment is none", "EchoArea A /p ; -0\n", hpt, fido},
      {"fidoconfig: NetmailArea", "NetmailArea NETMAIL /msgs/net\n", squish, fido},
      {"fidoconfig: passthrough path", "EchoArea A passthrough 2:1/2\n", squish, fido},
      {"fidoconfig: -b option", "EchoArea A /msgs/a -b squish\n", squish, fido},
      {"fidoconfig: link defaults", "LinkDefaults begin\n", squish, fido},
      {"fidoconfig: letter case", "ECHOAREA A PASSTHROUGH\n", squish, fido},
      {"echo areas only: hpt log", DosLines({"EchoArea A /msgs/a", "EchoArea B /msgs/b"}), hpt, fido},
      {"echo areas only: Squish log", DosLines({"EchoArea A /msgs/a", "EchoArea B /msgs/b"}), squish, sq},
      {"echo areas only: CrashMail log", "EchoArea A /msgs/a\n", crashmail, fido},
      {"bad and dupe areas only: Squish log", "BadArea BAD /b\nDupeArea DUPE /d\n", squish, sq},
      {"include only: Squish log", "include areas.cfg\n", squish, sq},
      {"include only: hpt log", "include areas.cfg\n", hpt, fido},
      {"AREAS.BBS header of words", DosLines({"Include these areas", "/m/a ONE"}), squish, bbs},
      {"AREAS.BBS header of words 2", DosLines({"AreasBBS of Heron Point", "/m/a ONE"}), hpt, bbs},
      {"squish: AreasBBS in capitals", "AREASBBS\tareas.bbs\t\n", hpt, sq},
      {"squish: AreasBBS and a comment", "AreasBBS areas.bbs ; the echoes\n", hpt, sq},
      {"LF line ends", "Areas\n/msgs/a ONE\n", hpt, bbs},
  };
  for (const DetectCase& c : cases) EXPECT_EQ(DetectAreaListForm(c.head, c.log), c.form) << c.what;
}

std::vector<std::string> Tags(const AreaList& list) {
  std::vector<std::string> tags;
  for (const AreaDefinition& area : list.areas) tags.push_back((area.passthrough ? "P:" : "") + area.tag);
  return tags;
}

using Strings = std::vector<std::string>;

TEST(ReadAreaList, EachForm) {
  struct FileCase {
    const char* what;
    std::string bytes;
    LogFormat log;
    AreaListForm form;
    Strings tags;     // "P:" before a passthrough area's tag
    Strings netmail;  // the settings' netmail tags
  };
  const auto bbs = AreaListForm::kAreasBbs, fido = AreaListForm::kFidoconfig, sq = AreaListForm::kSquishCfg,
             prefs = AreaListForm::kCrashMailPrefs;
  const FileCase cases[] = {
      {"empty file", "", LogFormat::kHpt, bbs, {}, {"NETMAIL"}},
      {"fidoconfig",
       DosLines({"# areas", "address 2:9999/1", "netmailarea NETMAIL /m/netmail -b squish",
                 "badarea     BAD     /m/bad     -b squish", "dupearea DUPE /m/dupe",
                 "echoarea TEST.ECHO  /m/test.echo  -b squish 2:9999/2", "EchoArea PASS.ECHO passthrough 2:9999/2",
                 "localarea LOCAL /m/local"}),
       LogFormat::kHpt, fido, {"NETMAIL", "BAD", "DUPE", "TEST.ECHO", "P:PASS.ECHO", "LOCAL"}, {"NETMAIL"}},
      {"fidoconfig: netmail areas named",
       DosLines({"NetmailArea Net.One /m/n1", "NetmailArea NET.TWO /m/n2", "NetmailArea net.one /m/n3"}),
       LogFormat::kHpt, fido, {"Net.One", "NET.TWO", "net.one"}, {"Net.One", "NET.TWO"}},
      {"fidoconfig: comment character changed",
       DosLines({"EchoArea ONE /m/one", "commentChar ;", "EchoArea TWO passthrough ; was /m/two",
                 "; EchoArea OLD /m/old"}),
       LogFormat::kHpt, fido, {"ONE", "P:TWO"}, {"NETMAIL"}},
      {"fidoconfig: lines continued",
       DosLines({"NetmailArea NETMAIL /m/net", "EchoArea CONT \\", "    -b squish \\", "  -pass 2:1/2",
                 "#echoarea OLD /m/old \\", "    -b squish", "localarea PERSONAL.MAIL /m/personal \\",
                 "    -b squish", "EchoArea TAB /m/tab\t\\", "\tpassthrough", "EchoArea LAST \\"}),
       LogFormat::kHpt, fido, {"NETMAIL", "P:CONT", "PERSONAL.MAIL", "TAB", "LAST"}, {"NETMAIL"}},
      {"squish.cfg",
       DosLines({"; Squish", "NetArea NETMAIL /m/net", "BadArea BAD_MSGS /m/bad", "DupeArea DUPES /m/dupes",
                 "EchoArea FIDO.CHAT /m/chat -$ 1:2/3", "EchoArea PASS /m/pass -0 1:2/3",
                 "LocalArea LOCAL /m/local"}),
       LogFormat::kSquish, sq, {"NETMAIL", "BAD_MSGS", "DUPES", "FIDO.CHAT", "P:PASS", "LOCAL"}, {"NETMAIL"}},
      {"squish.cfg: another net area", DosLines({"NetArea MATRIX /m/net", "EchoArea A /m/a"}), LogFormat::kSquish,
       sq, {"MATRIX", "A"}, {"MATRIX"}},
      {"prefs",
       DosLines({"; CrashMail II", "SYSOP \"Test Sysop\"", "AKA 99:99/1",
                 "NETMAIL \"NETMAIL\" 99:99/1 MSG \"areas/netmail\"", "AREA \"BAD\" 99:99/1 MSG \"areas/bad\"",
                 "AREA \"TESTAREA\" 99:99/1.0 MSG \"areas/testarea\"", "EXPORT 99:99/99.0", "GROUP A",
                 "AREA \"PASS\" 99:99/1.0", "AREA \"DEFAULT\" 99:99/1 JAM \"areas/%a\"",
                 "LOCALAREA \"LOCAL\" 99:99/1 JAM \"areas/local\""}),
       LogFormat::kCrashMail, prefs, {"NETMAIL", "BAD", "TESTAREA", "P:PASS", "LOCAL"}, {"NETMAIL"}},
      {"prefs: another netmail area", DosLines({"NETMAIL \"NET\" 1:2/3 MSG n", "AREA \"A\" 1:2/3 MSG a"}),
       LogFormat::kCrashMail, prefs, {"NET", "A"}, {"NET"}},
      {"AREAS.BBS",
       DosLines({"Heron Point", "; echo", "/m/fido FIDO.NET 1:2/3", "", "  P\tPASS.ECHO 1:2/3",
                 "/m/local\tLOCAL"}),
       LogFormat::kSbbsEcho, bbs, {"FIDO.NET", "P:PASS.ECHO", "LOCAL"}, {"NETMAIL"}},
      {"AREAS.BBS: its first line is never an area", DosLines({"/m/first FIRST", "/m/second SECOND"}),
       LogFormat::kMutil, bbs, {"SECOND"}, {"NETMAIL"}},
      {"code 26 ends the list", "EchoArea A /m/a\r\n\x1a" "EchoArea B /m/b\r\n", LogFormat::kHpt, fido, {"A"},
       {"NETMAIL"}},
  };
  for (const FileCase& c : cases) {
    ScratchDir dir;
    const AreaList list = ReadAreaList(dir.Write("areas", c.bytes), c.log);
    EXPECT_EQ(list.form, c.form) << c.what;
    EXPECT_EQ(Tags(list), c.tags) << c.what;
    EXPECT_EQ(list.settings.netmail_tags, c.netmail) << c.what;
  }
}

// The form is told from the list's head: an AREAS.BBS of 30,000 lines (a megabyte), then
// lines that would make it fidoconfig or CrashMail's prefs, stays an AREAS.BBS, and those
// lines are read as its area lines.
TEST(ReadAreaList, FormToldFromTheHeadOnly) {
  char line[64];
  std::string bytes = "Heron Point echoes\r\n";
  Strings tags;
  for (int i = 1; i < 30000; ++i) {
    std::snprintf(line, sizeof line, "/msgs/echo/area%05d AREA.%05d 1:2/3\r\n", i, i);
    bytes += line;
    std::snprintf(line, sizeof line, "AREA.%05d", i);
    tags.emplace_back(line);
  }
  ASSERT_GT(bytes.size(), 1000000u);
  bytes += DosLines({"NetmailArea NETMAIL /m/netmail -b squish", "AREA \"LATE\" 1:2/3 MSG late"});
  tags.insert(tags.end(), {"NETMAIL", "\"LATE\""});
  for (const LogFormat log : {LogFormat::kHpt, LogFormat::kSquish, LogFormat::kCrashMail}) {
    SCOPED_TRACE(SettingName(log));
    ScratchDir dir;
    const AreaList list = ReadAreaList(dir.Write("areas", bytes), log);
    EXPECT_EQ(list.form, AreaListForm::kAreasBbs);
    EXPECT_EQ(Tags(list), tags);
    EXPECT_EQ(list.settings.netmail_tags, Strings{"NETMAIL"});
  }
}

// The same lines with each line end: LF, CR LF, CR, mixed, the last line without one.
std::vector<std::pair<std::string, std::string>> WithEachLineEnd(std::initializer_list<std::string_view> lines) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const char* end : {"\n", "\r\n", "\r"}) {
    std::string bytes;
    for (std::string_view line : lines) bytes.append(line).append(end);
    files.emplace_back(end, bytes);
    bytes.resize(bytes.size() - std::string_view(end).size());
    files.emplace_back(std::string(end) + " but the last", bytes);
  }
  std::string mixed;
  const char* ends[] = {"\n", "\r\n", "\r"};
  std::size_t i = 0;
  for (std::string_view line : lines) mixed.append(line).append(ends[i++ % 3]);
  files.emplace_back("mixed", mixed);
  return files;
}

TEST(ReadAreaList, LineEnds) {
  struct FormCase {
    std::initializer_list<std::string_view> lines;
    LogFormat log;
    AreaListForm form;
    Strings tags;
  };
  const FormCase cases[] = {
      {{"# hpt", "NetmailArea NETMAIL /m/net", "", "EchoArea ONE /m/one", "EchoArea TWO passthrough"},
       LogFormat::kHpt, AreaListForm::kFidoconfig, {"NETMAIL", "ONE", "P:TWO"}},
      {{"; Squish", "NetArea NETMAIL /m/net", "", "EchoArea ONE /m/one", "EchoArea TWO /m/two -0"},
       LogFormat::kSquish, AreaListForm::kSquishCfg, {"NETMAIL", "ONE", "P:TWO"}},
      {{"; CrashMail", "NETMAIL \"NETMAIL\" 1:2/3 MSG n", "", "AREA \"ONE\" 1:2/3 MSG o", "AREA \"TWO\" 1:2/3"},
       LogFormat::kCrashMail, AreaListForm::kCrashMailPrefs, {"NETMAIL", "ONE", "P:TWO"}},
      {{"Heron Point", "/m/net NETMAIL", "", "/m/one ONE", "P TWO"}, LogFormat::kSbbsEcho, AreaListForm::kAreasBbs,
       {"NETMAIL", "ONE", "P:TWO"}},
  };
  for (const FormCase& c : cases) {
    for (const auto& [what, bytes] : WithEachLineEnd(c.lines)) {
      ScratchDir dir;
      const AreaList list = ReadAreaList(dir.Write("areas", bytes), c.log);
      EXPECT_EQ(list.form, c.form) << what << ": " << bytes;
      EXPECT_EQ(Tags(list), c.tags) << what << ": " << bytes;
    }
  }

  // An included file has its own line ends.
  ScratchDir dir;
  dir.Write("main.cfg", "EchoArea A /m/a\ninclude more.cfg\nEchoArea C /m/c\n");
  dir.Write("more.cfg", "EchoArea B1 /m/b1\rEchoArea B2 /m/b2\r\n");
  EXPECT_EQ(Tags(ReadAreaList(dir.file("main.cfg"), LogFormat::kHpt)), (Strings{"A", "B1", "B2", "C"}));
}

TEST(ReadAreaList, LongLinesAreCut) {
  // As every line read: 255 characters kept, the rest of the line skipped.
  ScratchDir dir;
  const std::string path(240, 'd');
  const AreaList list = ReadAreaList(
      dir.Write("areas", DosLines({"Areas", "/" + path + " ABCDEFGHIJKLMNOPQRST", "/m NEXT"})), LogFormat::kHpt);
  EXPECT_EQ(Tags(list), (Strings{"ABCDEFGHIJKLM", "NEXT"}));
}

TEST(ReadAreaList, Includes) {
  ScratchDir dir;
  std::filesystem::create_directories(dir / "etc" / "fido");
  // The main file names its includes relative to its own directory, and an included file its
  // own includes relative to its directory; names resolve ignoring letter case.
  dir.Write("etc/hpt.conf", DosLines({"NetmailArea NETMAIL /m/net", "include fido/ECHOES.CFG",
                                       "EchoArea AFTER /m/after", "include fido/echoes.cfg", "include common"}));
  dir.Write("etc/fido/echoes.cfg", DosLines({"EchoArea ONE /m/one", "include more", "EchoArea TWO passthrough"}));
  dir.Write("etc/fido/more", DosLines({"EchoArea NESTED /m/nested", "include ../common"}));
  dir.Write("etc/common", DosLines({"LocalArea COMMON /m/common"}));
  const AreaList list = ReadAreaList(dir.file("etc/hpt.conf"), LogFormat::kHpt);
  EXPECT_EQ(list.form, AreaListForm::kFidoconfig);
  // Each file's areas stand where it is included; a file named again adds nothing.
  EXPECT_EQ(Tags(list), (Strings{"NETMAIL", "ONE", "NESTED", "COMMON", "P:TWO", "AFTER"}));

  // An absolute name is taken as it is.
  dir.Write("abs.conf", "include " + dir.file("etc/common") + "\r\nEchoArea A /m/a\r\n");
  EXPECT_EQ(Tags(ReadAreaList(dir.file("abs.conf"), LogFormat::kHpt)), (Strings{"COMMON", "A"}));

  // A squish.cfg follows its includes too.
  dir.Write("squish.cfg", DosLines({"NetArea NET /m/net", "include etc/common"}));
  EXPECT_EQ(Tags(ReadAreaList(dir.file("squish.cfg"), LogFormat::kSquish)), (Strings{"NET", "COMMON"}));
}

void ExpectFailure(const std::string& list, int code, const std::string& file) {
  try {
    ReadAreaList(list, LogFormat::kHpt);
    ADD_FAILURE() << "no failure reported for " << file;
  } catch (const IoError& e) {
    EXPECT_EQ(e.code(), code) << file;
    EXPECT_EQ(e.file(), file);
  }
}

TEST(ReadAreaList, FailuresNameTheFile) {
  ScratchDir dir;
  ExpectFailure(dir.file("absent.cfg"), ENOENT, dir.file("absent.cfg"));

  dir.Write("missing.cfg", DosLines({"EchoArea A /m/a", "include nowhere.cfg"}));
  ExpectFailure(dir.file("missing.cfg"), ENOENT, dir.file("nowhere.cfg"));

  // A loop: a.cfg includes b.cfg, which includes a.cfg again while it is being read.
  dir.Write("a.cfg", DosLines({"EchoArea A /m/a", "include b.cfg"}));
  dir.Write("b.cfg", DosLines({"EchoArea B /m/b", "include A.CFG"}));
  ExpectFailure(dir.file("a.cfg"), ELOOP, dir.file("A.CFG"));

  dir.Write("self.cfg", DosLines({"EchoArea A /m/a", "include self.cfg"}));
  ExpectFailure(dir.file("self.cfg"), ELOOP, dir.file("self.cfg"));

  // The same file by another name is the same file.
  std::filesystem::create_symlink("self.cfg", dir / "link.cfg");
  dir.Write("via.cfg", DosLines({"EchoArea V /m/v", "include link.cfg"}));
  dir.Write("self.cfg", DosLines({"EchoArea A /m/a", "include via.cfg"}));
  ExpectFailure(dir.file("self.cfg"), ELOOP, dir.file("link.cfg"));

  // A chain of includes deeper than 40 files is taken for a loop, named at its 41st file.
  for (int i = 0; i < 45; ++i)
    dir.Write("deep" + std::to_string(i), "include deep" + std::to_string(i + 1) + "\r\n");
  dir.Write("deep45", "EchoArea END /m/end\r\n");
  ExpectFailure(dir.file("deep0"), ELOOP, dir.file("deep40"));

  dir.Write("areas.cfg", DosLines({"NetArea N /m/n", "AreasBBS gone.bbs"}));
  ExpectFailure(dir.file("areas.cfg"), ENOENT, dir.file("gone.bbs"));
}

TEST(ReadAreaList, SquishAreasBbs) {
  ScratchDir dir;
  std::filesystem::create_directories(dir / "squish");
  dir.Write("squish/squish.cfg",
            DosLines({"NetArea NETMAIL /m/net", "AreasBBS Areas.BBS ; the echoes", "BadArea BAD /m/bad"}));
  // Read as an AREAS.BBS, whatever it holds: its first line goes, P marks a passthrough area.
  dir.Write("squish/AREAS.BBS",
            DosLines({"EchoArea HEADER /m/h", "/m/fido FIDO.NET 1:2/3", "; P OLD", "P PASS.ECHO 1:2/3"}));
  const AreaList list = ReadAreaList(dir.file("squish/squish.cfg"), LogFormat::kSquish);
  EXPECT_EQ(list.form, AreaListForm::kSquishCfg);
  EXPECT_EQ(Tags(list), (Strings{"NETMAIL", "FIDO.NET", "P:PASS.ECHO", "BAD"}));
  EXPECT_EQ(list.settings.netmail_tags, Strings{"NETMAIL"});
  // The list's own name resolves ignoring letter case too.
  EXPECT_EQ(Tags(ReadAreaList(dir.file("SQUISH/Squish.Cfg"), LogFormat::kSquish)), Tags(list));
}

}  // namespace
}  // namespace varnex
