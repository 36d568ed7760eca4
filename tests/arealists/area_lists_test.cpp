/*
 * Checks how area lists are recognised and read, from the meaning of a single line up to whole
 * files that include others. Tables of cases feed text to one function at a time, and the case's
 * description is printed when a result differs. The line parsers come first, then the choice of a
 * form from a list's text and the log's processor, then ReadAreaList on real files. Those files
 * are written to a ScratchDir local to the test or to one case, so no test relies on files left by
 * another. The last tests cover includes, the failures they can raise and an AREAS.BBS named by a
 * squish.cfg.
 */
#include "arealists/area_lists.h"
#include "area_list_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "arealists/area_list_lines.h"
#include "arealists/fidoconfig.h"
#include "common/board_files.h"
#include "files/io_error.h"

namespace varnex {

// How a failing case shows the line's meaning.
void PrintTo(const AreaListLine& line, std::ostream* out);
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AreaListLine and outside the unnamed one below; moved in there, it would no longer be picked up.
// The kind prints as its number in the enumeration.
void PrintTo(const AreaListLine& line, std::ostream* out) {
  *out << "{kind " << static_cast<int>(line.kind) << ", \"" << line.word << "\", passthrough "
       << line.passthrough << "}";
}

namespace {

using testing::Tags;
using testing::DosLines;
using testing::ScratchDir;
using Kind = AreaListLine::Kind;

// One line of a list and everything its parser must make of it. The member order matters, because
// the tables fill it by position.
struct LineCase {
  const char* what;
  std::string line;
  Kind kind;
  // The tag for an area, the file name for an include or an AREAS.BBS statement, and empty for a
  // line that means nothing or only sets defaults.
  std::string word;
  // Has a default so that a row may stop after the word; only rows about passthrough areas need
  // the fifth value.
  bool passthrough = false;
};

// Makes the whole result out of a case, so that one comparison covers kind, word and mark
// together. A parser that returns kNothing but leaves a word behind fails as well.
AreaListLine Expected(const LineCase& c) { return AreaListLine{c.kind, c.word, c.passthrough}; }

// The path position and the options are told apart here. "passthrough" counts as the word right
// after the tag, not further on, while "-pass" counts among the options unless it is the value of
// one: in "-d -pass" it is the description and in "-g -pass" the group, but in "-$m 500 -pass" the
// 500 is the value and the mark holds. Quoted text is one word, so a "-pass" inside it is not
// seen.
TEST(AreaListLines, FidoconfigStatement) {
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
      {"tag in quotes", "EchoArea \"Q.TAG\" /p", Kind::kArea, "Q.TAG"},
      {"passthrough path", "EchoArea PASS.ECHO passthrough 2:1/2", Kind::kArea, "PASS.ECHO", true},
      {"passthrough in any letter case", "EchoArea PASS.ECHO PassThrough", Kind::kArea, "PASS.ECHO", true},
      {"passthrough option", "EchoArea P.E /srv/p -b jam -Pass 2:1/2", Kind::kArea, "P.E", true},
      {"-pass after a link and its option", "EchoArea P.E /srv/p 2:1/2 -r -pass", Kind::kArea, "P.E", true},
      {"a path beginning with the word", "EchoArea X passthroughs", Kind::kArea, "X", false},
      {"the word as a later word", "EchoArea X /p -d passthrough", Kind::kArea, "X", false},
      {"-pass in a quoted description", "EchoArea X /p -d \"no -pass here\" -b squish", Kind::kArea, "X", false},
      {"-pass after a quoted description", "EchoArea X /p -d \"two words\" -pass", Kind::kArea, "X", true},
      {"-pass as a description", "EchoArea X /p -d -pass", Kind::kArea, "X", false},
      {"-pass as a group's name", "EchoArea X /p -g -pass", Kind::kArea, "X", false},
      {"-pass after -$m N", "EchoArea X /p -$m 500 -pass", Kind::kArea, "X", true},
      {"-0 marks nothing in fidoconfig", "EchoArea X /p -0 -$", Kind::kArea, "X", false},
      {"# inside a word", "EchoArea C#.LANG /p", Kind::kArea, "C#.LANG"},
      {"no tag", "EchoArea", Kind::kNothing, ""},
      {"defaults: passthrough", "EchoAreaDefaults -$m 200 passthrough 2:1/2", Kind::kAreaDefaults, "", true},
      {"defaults: -pass", "EchoAreaDefaults -b squish -pass", Kind::kAreaDefaults, "", true},
      {"defaults of a message base", "EchoAreaDefaults -b Squish -$m 500", Kind::kAreaDefaults, "", false},
      {"defaults: a description of the word", "EchoAreaDefaults -d passthrough", Kind::kAreaDefaults, "", false},
      {"defaults off", "EchoAreaDefaults off", Kind::kAreaDefaults, "", false},
      {"defaults of nothing", "EchoAreaDefaults", Kind::kAreaDefaults, "", false},
      {"other statement", "sysop Test Sysop", Kind::kNothing, ""},
      {"empty line", "", Kind::kNothing, ""},
  };
  // Called without its second argument, so no passthrough defaults are in force, and a mark can
  // come only from the line itself.
  for (const LineCase& c : cases) EXPECT_EQ(FidoconfigStatement(c.line), Expected(c)) << c.what;

  // With passthrough defaults: echo, bad and dupe areas take them, whatever their path;
  // local and netmail areas do not; a word without a "/" is no path then.
  const LineCase with_defaults[] = {
      {"echo area with a path", "EchoArea A /m/a -b squish", Kind::kArea, "A", true},
      {"echo area without a path", "EchoArea A -a 2:1/2", Kind::kArea, "A", true},
      {"bad area", "BadArea BAD /m/bad", Kind::kArea, "BAD", true},
      {"dupe area", "DupeArea DUPE /m/dupe", Kind::kArea, "DUPE", true},
      {"local area", "LocalArea L /m/l", Kind::kArea, "L", false},
      {"netmail area", "NetmailArea N /m/n", Kind::kNetmailArea, "N", false},
  };
  // The true stands for an earlier EchoAreaDefaults that set passthrough. It reaches echo area A
  // although its path is /m/a, but not local area L or netmail area N.
  for (const LineCase& c : with_defaults) EXPECT_EQ(FidoconfigStatement(c.line, true), Expected(c)) << c.what;
}

// A comment character counts only as a word of its own, with white space or the line's start
// before it and white space or the line's end after it. So "C#.LANG" and "#passthrough" stay
// whole, while "TAG #" loses its end. White space left at the end of the line goes too, comment or
// not.
TEST(AreaListLines, FidoconfigComments) {
  struct CommentCase {
    const char* what;
    std::string line;
    // The one character that starts comments for this case. With ';' here a '#' is plain text, so
    // "# EchoArea OLD /p" comes back unchanged.
    char comment_char;
    // What remains of the line; empty when the comment was the whole of it.
    std::string left;
  };
  const CommentCase cases[] = {
      {"comment line", "# EchoArea OLD /p", '#', ""},
      {"comment after the text", "EchoArea TAG passthrough # was /p", '#', "EchoArea TAG passthrough"},
      {"comment takes the path", "EchoArea TAG # passthrough", '#', "EchoArea TAG"},
      {"comment takes the tag", "EchoArea # TAG /p", '#', "EchoArea"},
      {"comment after a tab", "EchoArea TAG\t#\tpassthrough", '#', "EchoArea TAG"},
      {"comment at the end", "EchoArea TAG #", '#', "EchoArea TAG"},
      {"# inside a word", "EchoArea C#.LANG /p", '#', "EchoArea C#.LANG /p"},
      {"# starting a word", "EchoArea TAG #passthrough", '#', "EchoArea TAG #passthrough"},
      {"trailing white space", "EchoArea TAG \t ", '#', "EchoArea TAG"},
      {"; line", "; EchoArea OLD /p", ';', ""},
      {"; after the text", "EchoArea TAG ; passthrough", ';', "EchoArea TAG"},
      {"# is text with ;", "EchoArea TAG # passthrough", ';', "EchoArea TAG # passthrough"},
      {"# line is a statement with ;", "# EchoArea OLD /p", ';', "# EchoArea OLD /p"},
  };
  for (const CommentCase& c : cases) EXPECT_EQ(WithoutFidoconfigComment(c.line, c.comment_char), c.left) << c.what;
}

// Unlike in fidoconfig, a ';' starts a comment wherever it stands, even inside "/p;-0", and it is
// cut before the words are taken: "EchoArea ;A /p" has no tag left and means nothing.
TEST(AreaListLines, SquishCfg) {
  // Flags count only behind the path. In "EchoArea ODD -0 1:2/3" the -0 stands where the path
  // belongs and marks nothing; in "EchoArea PASS /var/msgs/pass -0 1:2/3" it does. "/0" and a word
  // beginning with '#' among the nodes mark the area too.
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
      {"a word beginning with # among the nodes", "EchoArea A /p 1:2/3 #", Kind::kArea, "A", true},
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

// No word marks a passthrough area here; the missing message base does. AREA "PASS.ECHO" 99:99/1
// ends after the address and is passthrough, while the same line followed by MSG and a path is
// not. Blanks and tabs at the end must not be taken for a further word.
TEST(AreaListLines, CrashMailPrefs) {
  // The C++ escapes hide the text: the backslash case reads AREA "A\"B" in the file, and its tag
  // is A"B. A quoted empty tag still defines an area, with an empty word, but a missing tag
  // defines none. DEFAULT, and DEFAULT with an underscore after it, are templates in any letter
  // case; DEFAULTS is an ordinary tag.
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

// The first word decides the mark: a capital P at its start means passthrough, so "Pass PASS.ECHO"
// is marked, while "p FIDO" has a path called p. A ';' makes a comment only as the first character
// that is not a blank or tab; in "/x ;TAG" it belongs to the tag.
TEST(AreaListLines, AreasBbs) {
  // A line of a single word is still an area, with an empty tag. That differs from the other
  // parsers, where a keyword without a tag means nothing.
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
    // The processor of the log being read along with the list. It settles what the text leaves
    // open and does not overrule it: NetmailArea gives fidoconfig even with a Squish log.
    LogFormat log;
    AreaListForm form;
  };
  const auto hpt = LogFormat::kHpt, squish = LogFormat::kSquish, crashmail = LogFormat::kCrashMail,
             sbbsecho = LogFormat::kSbbsEcho, mutil = LogFormat::kMutil;
  const auto bbs = AreaListForm::kAreasBbs, fido = AreaListForm::kFidoconfig, sq = AreaListForm::kSquishCfg,
             prefs = AreaListForm::kCrashMailPrefs, ini = AreaListForm::kAreasIni;
  // Several rows guard against lookalikes. "Include these areas" and "AreasBBS of Heron Point"
  // start with a keyword but go on as prose, so they are headers of an AREAS.BBS. "NETMAIL NET
  // 1:2/3" stays an AREAS.BBS line, as it has neither a quoted tag nor a message base after the
  // address. "[Heron Point]" makes no areas.ini without a key under it, and statements in comments
  // are no evidence at all.
  const DetectCase cases[] = {
      {"empty file", "", squish, bbs},
      {"AREAS.BBS", DosLines({"Heron Point BBS", "/msgs/a ONE 1:2/3", "P TWO 1:2/3"}), hpt, bbs},
      {"AREAS.BBS with a Squish log", DosLines({"Heron Point", "/msgs/a ONE"}), squish, bbs},
      {"crashexport's AREAS.BBS", "; Generated by CrashExport 1.0\n; Mon Jan  6 12:00:00 2025\n\n"
                                  "Default origin ! Test Sysop\n!areas/jam JAM.ECHO 99:99/99\n#PASS PASS 99:99/99\n",
       crashmail, bbs},
      {"SBBSecho's areas.bbs", "FIDO_GEN FIDO.GENERAL 1:103/705\nP PASS.ECHO 1:103/705\n", sbbsecho, bbs},
      {"comments only", DosLines({"; EchoArea A /p", "# NetmailArea N /p"}), hpt, bbs},
      {"prefs: quoted tag", DosLines({"SYSOP \"Me\"", "AREA \"A\" 1:2/3 MSG a"}), squish, prefs},
      {"prefs: netmail", "netmail \"NET\" 1:2/3 MSG n\n", hpt, prefs},
      {"prefs: unquoted tag, AKA, base", "AREA TEST 99:99/1.0 JAM x\n", squish, prefs},
      {"AREAS.BBS line of a path NETMAIL", DosLines({"Areas", "NETMAIL NET 1:2/3", "AREA ONE 1:2/3"}), hpt, bbs},
      {"prefs: node line", "NODE 99:99/99 \"ZIP\" \"\"\n", hpt, prefs},
      {"prefs before echo area lines", "EchoArea A /p\nAREA \"B\" 1:2/3\n", squish, prefs},
      {"areas.ini", "; areas\n[FIDO.GENERAL]\nsub = FIDO_GEN\nlinks = 1:103/705\n", sbbsecho, ini},
      {"areas.ini: pass-through only", "[PASS.ECHO]\n  Pass-Through: true\n", hpt, ini},
      {"a section line without keys is no areas.ini", DosLines({"[Heron Point]", "/m/a ONE 1:2/3"}), sbbsecho, bbs},
      {"NetArea: Squish log", "NetArea NETMAIL /msgs/net\nEchoArea A /msgs/a\n", squish, sq},
      {"NetArea: hpt log", "NetArea NETMAIL /msgs/net\nEchoArea A /msgs/a\n", hpt, fido},
      {"squish: AreasBBS", "AreasBBS areas.bbs\n", crashmail, sq},
      {"squish: AreasBBS with an hpt log", "AreasBBS areas.bbs\nEchoArea A /m/a\n", hpt, sq},
      {"squish: Compress", "Compress compress.cfg\nEchoArea A /m/a\n", hpt, sq},
      {"squish: NetFile", "NetFile NoArc /srv/in\n", hpt, sq},
      {"-p N, no Squish flag: Squish log", "EchoArea A /msgs/a -p 14\n", squish, sq},
      {"-p N, no Squish flag: hpt log", "EchoArea A /msgs/a -p 14\n", hpt, fido},
      // The options decide nothing when the log is hpt's or Squish's: fidoconfig takes -0, -$,
      // -$m and -p too (formerly -0, -$m200 and -p1:2/3 made a squish.cfg of any list).
      {"-0 with an hpt log", "NetArea NETMAIL /msgs/net\nEchoArea A /msgs/a -0 1:2/3\n", hpt, fido},
      {"-$m200 with an hpt log", "echoarea A /msgs/a -$m200\n", hpt, fido},
      {"-p1:2/3 with an hpt log", "EchoArea A /msgs/a -p1:2/3\n", hpt, fido},
      {"-b with a Squish log", "EchoArea A /msgs/a -b squish\n", squish, sq},
      // With another log the options that one form alone spells so decide.
      {"-$m200 with a CrashMail log", "echoarea A /msgs/a -$m200\n", crashmail, sq},
      {"-P1:2/3 with a MUTIL log", "EchoArea A /msgs/a -P1:2/3\n", mutil, sq},
      {"/0 with a CrashMail log", "EchoArea A /msgs/a /0\n", crashmail, sq},
      {"-$m 500 with a CrashMail log", "EchoArea A /msgs/a -$m 500\n", crashmail, fido},
      {"-b with a CrashMail log", "EchoArea A /msgs/a -b squish\n", crashmail, fido},
      {"-0 alone decides nothing", "EchoArea A /msgs/a -0\n", crashmail, fido},
      {"both forms' options", "EchoArea A /m/a -$m200\nEchoArea B /m/b -b squish\n", crashmail, fido},
      {"squish: CR line ends", "EchoArea A /p\rEchoArea B /p -$m200\r", crashmail, sq},
      {"squish flag inside a comment is none", "EchoArea A /p ; -$m200\n", crashmail, fido},
      {"-0 in a quoted description", "EchoArea A /m/a -d \"no -0 or -$m200 here\"\n", crashmail, fido},
      {"-0 in a quoted description, hpt log", "EchoArea A /m/a -d \"no -0 here\" 2:1/2\n", hpt, fido},
      // A statement only fidoconfig has decides, whatever else the file holds.
      {"fidoconfig: NetmailArea", "NetmailArea NETMAIL /msgs/net\n", squish, fido},
      {"fidoconfig: NetmailArea and Squish's flags", "NetmailArea N /p\nEchoArea A /p -$m200 -0 -p1:2/3\n", squish, fido},
      {"fidoconfig: -$m 500 in the defaults and areas",
       DosLines({"NetmailArea NETMAIL /m/net", "EchoAreaDefaults -b Squish -$m 500", "EchoArea A /m/a -$m 500",
                 "EchoArea B passthrough -$m 500"}),
       squish, fido},
      {"fidoconfig: -$m 500, hpt log", "EchoAreaDefaults -$m 500\nEchoArea A /m/a -$m 500\n", hpt, fido},
      {"fidoconfig: over AreasBBS", "AreasBBS areas.bbs\nNetmailArea N /p\n", squish, fido},
      {"fidoconfig: passthrough path", "EchoArea A passthrough 2:1/2\nEchoArea B /m/b -0\n", squish, fido},
      {"fidoconfig: link defaults", "LinkDefaults begin\n", squish, fido},
      {"fidoconfig: letter case", "ECHOAREA A PASSTHROUGH\n", squish, fido},
      {"fidoconfig: set", "set MSGBASE=/srv/msgb\nEchoArea A [MSGBASE]/a -$m200\n", squish, fido},
      {"fidoconfig: ifdef", "ifdef HUB\nEchoArea A /m/a -0\nendif\n", squish, fido},
      {"fidoconfig: if", "if [module] == hpt\nEchoArea A /m/a -0\n", squish, fido},
      {"fidoconfig: else", "EchoArea A /m/a -$m200\nelse\n", squish, fido},
      {"fidoconfig: endif", "endif\nEchoArea A /m/a -$m200\n", crashmail, fido},
      {"echo areas only: hpt log", DosLines({"EchoArea A /msgs/a", "EchoArea B /msgs/b"}), hpt, fido},
      {"echo areas only: Squish log", DosLines({"EchoArea A /msgs/a", "EchoArea B /msgs/b"}), squish, sq},
      {"echo areas only: CrashMail log", "EchoArea A /msgs/a\n", crashmail, fido},
      {"bad and dupe areas only: Squish log", "BadArea BAD /b\nDupeArea DUPE /d\n", squish, sq},
      {"include only: Squish log", "include areas.cfg\n", squish, sq},
      {"include only: hpt log", "include areas.cfg\n", hpt, fido},
      {"AREAS.BBS header of words", DosLines({"Include these areas", "/m/a ONE"}), squish, bbs},
      {"AREAS.BBS header of words 2", DosLines({"AreasBBS of Heron Point", "/m/a ONE"}), hpt, bbs},
      {"AREAS.BBS header of words 3", DosLines({"Set of areas of Heron Point", "/m/a ONE"}), hpt, bbs},
      {"squish: AreasBBS in capitals", "AREASBBS\tareas.bbs\t\n", hpt, sq},
      {"squish: AreasBBS and a comment", "AreasBBS areas.bbs ; the echoes\n", hpt, sq},
      {"LF line ends", "Areas\n/msgs/a ONE\n", hpt, bbs},
  };
  for (const DetectCase& c : cases) EXPECT_EQ(DetectAreaListForm(c.head, c.log), c.form) << c.what;
}

// Without a log nothing settles the shared statements, so the answer may be that the form is
// unknown.
TEST(DetectAreaListForm, WithoutALog) {
  struct AloneCase {
    const char* what;
    std::string head;
    // Empty when the text fits both fidoconfig and squish.cfg: either no option tells them apart,
    // as with -0 and -$, or the options point both ways, as with -$m500 in one line and -pass in
    // the next. An empty text is not undecided; it counts as an AREAS.BBS.
    std::optional<AreaListForm> form;
  };
  const AloneCase cases[] = {
      {"fidoconfig", "NetmailArea NETMAIL /m/net\nEchoArea A /m/a -$m 500\n", AreaListForm::kFidoconfig},
      {"squish.cfg", "NetArea NETMAIL /m/net\nAreasBBS areas.bbs\n", AreaListForm::kSquishCfg},
      {"prefs", "AREA \"A\" 1:2/3 MSG a\n", AreaListForm::kCrashMailPrefs},
      {"areas.ini", "[A]\nsub = CODE\n", AreaListForm::kAreasIni},
      {"AREAS.BBS", "Heron Point ! Sysop\n/m/a A 1:2/3\n", AreaListForm::kAreasBbs},
      {"empty", "", AreaListForm::kAreasBbs},
      {"shared lines, fidoconfig's options", "EchoArea A /m/a -$m 500 -b squish\n", AreaListForm::kFidoconfig},
      {"shared lines, Squish's flags", "EchoArea A /m/a -$ -$m500 -p1:2/3\n", AreaListForm::kSquishCfg},
      {"shared lines, no telling option", "NetArea N /m/n\nEchoArea A /m/a -0 -$\n", std::nullopt},
      {"shared lines, both forms' options", "EchoArea A /m/a -$m500\nEchoArea B /m/b -pass\n", std::nullopt},
  };
  for (const AloneCase& c : cases) EXPECT_EQ(DetectAreaListFormAlone(c.head), c.form) << c.what;
}

// The processor a list names for a log that tells none: each form its own processor, the
// statements both fidoconfig and squish.cfg have fidoconfig's; an AREAS.BBS, or a file that
// is not there, none.
TEST(DetectAreaListForm, ProcessorOfTheAreasFile) {
  ScratchDir dir;
  struct FileCase {
    const char* what;
    std::string text;
    // Empty for an AREAS.BBS, which names no processor. The undecided shared statements are
    // different: they give hpt here, although DetectAreaListFormAlone leaves such a text open.
    std::optional<LogFormat> processor;
  };
  const FileCase cases[] = {
      {"fidoconfig", "NetmailArea NETMAIL /m/net\nEchoArea A /m/a -$m 500\n", LogFormat::kHpt},
      {"squish.cfg", "NetArea NETMAIL /m/net\nAreasBBS areas.bbs\n", LogFormat::kSquish},
      {"prefs", "AREA \"A\" 1:2/3 MSG a\n", LogFormat::kCrashMail},
      {"areas.ini", "[A]\nsub = CODE\n", LogFormat::kSbbsEcho},
      {"shared lines", "NetArea N /m/n\nEchoArea A /m/a -0 -$\n", LogFormat::kHpt},
      {"AREAS.BBS", "Heron Point ! Sysop\r\nP FIDO.TEST 1:2/3\r\n", std::nullopt},
      {"empty", "", std::nullopt},
  };
  // Each case overwrites the same file, which works because the function reads it anew at each
  // call.
  for (const FileCase& c : cases) EXPECT_EQ(ProcessorOfAreasFile(dir.Write("list", c.text)), c.processor) << c.what;
  // A file that is not there gives no processor instead of an exception, unlike ReadAreaListHead
  // and ReadAreaList, which throw IoError for it.
  EXPECT_EQ(ProcessorOfAreasFile(dir.file("absent")), std::nullopt);
}

// Pins the exact spelling of the names, letter case included, and then what text the detection is
// given to work on.
TEST(DetectAreaListForm, ShortNames) {
  EXPECT_EQ(AreaListFormName(AreaListForm::kFidoconfig), "fidoconfig");
  EXPECT_EQ(AreaListFormName(AreaListForm::kSquishCfg), "squish.cfg");
  EXPECT_EQ(AreaListFormName(AreaListForm::kCrashMailPrefs), "prefs");
  EXPECT_EQ(AreaListFormName(AreaListForm::kAreasBbs), "AREAS.BBS");
  EXPECT_EQ(AreaListFormName(AreaListForm::kAreasIni), "areas.ini");

  // The head: the first lines, each ended by an LF, whatever their line ends.
  ScratchDir dir;
  // Three different ends come in, CR LF, CR and none at all, and three LFs go out. The last line
  // gets one too, so code that searches the head can count on an LF after each line.
  EXPECT_EQ(ReadAreaListHead(dir.Write("list", "one\r\ntwo\rthree")), "one\ntwo\nthree\n");
  EXPECT_THROW(ReadAreaListHead(dir.file("absent")), IoError);
}

using Strings = std::vector<std::string>;

// Takes whole files through detection and reading at once, checking the form, the areas in file
// order with their marks, and the netmail tags the list yields.
TEST(ReadAreaList, EachForm) {
  struct FileCase {
    const char* what;
    std::string bytes;
    LogFormat log;
    AreaListForm form;
    // Holds each definition of the file, repeats included: the netmail case lists both "Net.One"
    // and "net.one".
    Strings tags;     // "P:" before a passthrough area's tag
    // Here a repeat that differs only in letter case is dropped, so "Net.One", "NET.TWO" and
    // "net.one" leave two tags. A list that defines no netmail area leaves the single tag NETMAIL.
    Strings netmail;  // the settings' netmail tags
  };
  const auto bbs = AreaListForm::kAreasBbs, fido = AreaListForm::kFidoconfig, sq = AreaListForm::kSquishCfg,
             prefs = AreaListForm::kCrashMailPrefs;
  // In the continued lines, a '#' line ending in a backslash takes the next line into the comment,
  // and a backslash on the file's last line does not lose the area LAST. In the code 26 case the
  // string is split after \x1a on purpose: the E of EchoArea is a hexadecimal digit and would
  // otherwise be read as part of the escape.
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
      // Formerly taken for a squish.cfg by its -$m and -0: the netmail area lost, the
      // passthrough path unmarked.
      {"fidoconfig with -$m 500 and a quoted -0",
       DosLines({"NetmailArea NETMAIL /m/net -b squish", "EchoAreaDefaults -b Squish -$m 500",
                 "EchoArea A /m/a -$m 500", "EchoArea B passthrough -$m 500", "EchoArea C /m/c -d \"no -0 here\""}),
       LogFormat::kHpt, fido, {"NETMAIL", "A", "P:B", "C"}, {"NETMAIL"}},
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
      // An AREAS.BBS is read as the log's processor reads it (formerly as Sorrel's, its first
      // line skipped and "P" marking passthrough areas, whatever the log).
      {"AREAS.BBS: SBBSecho's, no header line",
       DosLines({"FIDO_NET FIDO.NET 1:2/3", "; echo", "", "  P\tPASS.ECHO 1:2/3", "LOCAL_SUB\tLOCAL"}),
       LogFormat::kSbbsEcho, bbs, {"FIDO.NET", "P:PASS.ECHO", "LOCAL"}, {"NETMAIL"}},
      {"AREAS.BBS: Squish's, a first line without ! is an area", DosLines({"/m/first FIRST", "/m/second SECOND"}),
       LogFormat::kMutil, bbs, {"FIRST", "SECOND"}, {"NETMAIL"}},
      {"AREAS.BBS: Squish's, its origin line", DosLines({"Heron Point ! Sysop", "#/m/pass PASS 1:2/3", "P X 1:2/3"}),
       LogFormat::kSquish, bbs, {"P:PASS", "X"}, {"NETMAIL"}},
      {"AREAS.BBS: Sorrel's, with a Sorrel log", DosLines({"/m/first FIRST", "P PASS 1:2/3", "/m/x X"}),
       LogFormat::kSorrel, bbs, {"P:PASS", "X"}, {"NETMAIL"}},
      {"code 26 ends the list", "EchoArea A /m/a\r\n\x1a" "EchoArea B /m/b\r\n", LogFormat::kHpt, fido, {"A"},
       {"NETMAIL"}},
  };
  for (const FileCase& c : cases) {
    // A directory for each case, so that an include or a name lookup cannot meet the file of the
    // case before.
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
  // Long enough for the area lines, which have 39 characters with their CR LF, and the closing
  // zero.
  char line[64];
  std::string bytes = "Heron Point echoes ! 1:2/3\r\n";  // the origin line
  // Has no entry for the origin line, so each of the three logs must leave that line out.
  Strings tags;
  for (int i = 1; i < 30000; ++i) {
    std::snprintf(line, sizeof line, "/msgs/echo/area%05d AREA.%05d 1:2/3\r\n", i, i);
    bytes += line;
    std::snprintf(line, sizeof line, "AREA.%05d", i);
    tags.emplace_back(line);
  }
  // Guards the test itself: 29,999 lines of 39 bytes and the origin line make about 1.17 million
  // bytes. If the lines were shortened, the late statements might come to lie within the head, and
  // the test would no longer show anything.
  ASSERT_GT(bytes.size(), 1000000u);
  bytes += DosLines({"NetmailArea NETMAIL /m/netmail -b squish", "AREA \"LATE\" 1:2/3 MSG late"});
  // As AREAS.BBS lines, the first words NetmailArea and AREA are paths and the second words are
  // tags. The quotes stay in "LATE" because they have no meaning in this form.
  tags.insert(tags.end(), {"NETMAIL", "\"LATE\""});
  for (const LogFormat log : {LogFormat::kHpt, LogFormat::kSquish, LogFormat::kCrashMail}) {
    SCOPED_TRACE(SettingName(log));
    ScratchDir dir;
    const AreaList list = ReadAreaList(dir.Write("areas", bytes), log);
    EXPECT_EQ(list.form, AreaListForm::kAreasBbs);
    EXPECT_EQ(Tags(list), tags);
    // The late NETMAIL line is an area like the others here, so this is the tag that a list
    // without netmail areas leaves.
    EXPECT_EQ(list.settings.netmail_tags, Strings{"NETMAIL"});
  }
}

// The same lines with each line end: LF, CR LF, CR, mixed, the last line without one.
std::vector<std::pair<std::string, std::string>> WithEachLineEnd(std::initializer_list<std::string_view> lines) {
  // Pairs of a description and the file's bytes, seven in all: two for each line end and one
  // mixed. The list needs at least one line, because the last line end is cut off below.
  std::vector<std::pair<std::string, std::string>> files;
  for (const char* end : {"\n", "\r\n", "\r"}) {
    std::string bytes;
    for (std::string_view line : lines) bytes.append(line).append(end);
    files.emplace_back(end, bytes);
    // Drops exactly one line end, two bytes for CR LF and one for the others, so that the last
    // line runs up to the end of the file.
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
    // Refers to an array it does not own. That array lives as long as the cases do because they
    // are initialised in place with braces; a FormCase copied to somewhere that outlives them
    // would point to nothing.
    std::initializer_list<std::string_view> lines;
    LogFormat log;
    AreaListForm form;
    Strings tags;
  };
  // One case for each form, and two for AREAS.BBS, whose reading depends on the log: with
  // SBBSecho's a P marks a passthrough area, with CrashMail's a '#' does. The empty line in each
  // case must neither end the list nor add an area.
  const FormCase cases[] = {
      {{"# hpt", "NetmailArea NETMAIL /m/net", "", "EchoArea ONE /m/one", "EchoArea TWO passthrough"},
       LogFormat::kHpt, AreaListForm::kFidoconfig, {"NETMAIL", "ONE", "P:TWO"}},
      {{"; Squish", "NetArea NETMAIL /m/net", "", "EchoArea ONE /m/one", "EchoArea TWO /m/two -0"},
       LogFormat::kSquish, AreaListForm::kSquishCfg, {"NETMAIL", "ONE", "P:TWO"}},
      {{"; CrashMail", "NETMAIL \"NETMAIL\" 1:2/3 MSG n", "", "AREA \"ONE\" 1:2/3 MSG o", "AREA \"TWO\" 1:2/3"},
       LogFormat::kCrashMail, AreaListForm::kCrashMailPrefs, {"NETMAIL", "ONE", "P:TWO"}},
      {{"; Heron Point", "NET_SUB NETMAIL", "", "ONE_SUB ONE", "P TWO"}, LogFormat::kSbbsEcho,
       AreaListForm::kAreasBbs, {"NETMAIL", "ONE", "P:TWO"}},
      {{"; crashexport", "", "Heron Point ! Sysop", "/m/one ONE 1:2/3", "#TWO TWO 1:2/3"}, LogFormat::kCrashMail,
       AreaListForm::kAreasBbs, {"ONE", "P:TWO"}},
      {{"[ONE]", "sub = ONE_SUB", "", "[TWO]", "pass-through = true"}, LogFormat::kSbbsEcho, AreaListForm::kAreasIni,
       {"ONE", "P:TWO"}},
  };
  for (const FormCase& c : cases) {
    for (const auto& [what, bytes] : WithEachLineEnd(c.lines)) {
      ScratchDir dir;
      const AreaList list = ReadAreaList(dir.Write("areas", bytes), c.log);
      // The bytes are part of the message because the description alone is little more than the
      // line end itself, which does not show when printed.
      EXPECT_EQ(list.form, c.form) << what << ": " << bytes;
      EXPECT_EQ(Tags(list), c.tags) << what << ": " << bytes;
    }
  }

  // An included file has its own line ends.
  ScratchDir dir;
  dir.Write("main.cfg", "EchoArea A /m/a\ninclude more.cfg\nEchoArea C /m/c\n");
  dir.Write("more.cfg", "EchoArea B1 /m/b1\rEchoArea B2 /m/b2\r\n");
  // The main file has LF ends and the included one a CR and a CR LF. A reader that kept the main
  // file's line end for the include would run B1 and B2 together.
  EXPECT_EQ(Tags(ReadAreaList(dir.file("main.cfg"), LogFormat::kHpt)), (Strings{"A", "B1", "B2", "C"}));
}

TEST(ReadAreaList, LongLinesAreCut) {
  // As every line read: 255 characters kept, the rest of the line skipped.
  ScratchDir dir;
  // Sized to put the cut inside the tag: the slash, the 240 letters and the blank take 242
  // characters, which leaves 13 of the 255 for the tag, A to M.
  const std::string path(240, 'd');
  const AreaList list = ReadAreaList(
      dir.Write("areas", DosLines({"Areas", "/" + path + " ABCDEFGHIJKLMNOPQRST", "/m NEXT"})), LogFormat::kHpt);
  // NEXT shows that the rest of the long line was skipped up to its end and not read as a line of
  // its own.
  EXPECT_EQ(Tags(list), (Strings{"ABCDEFGHIJKLM", "NEXT"}));
}

// Follows nested includes through three directories' worth of names and checks where their areas
// end up in the list.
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
  // The order comes from reading depth first: echoes.cfg gives ONE, then its include "more" gives
  // NESTED and, through ../common, COMMON, and only then follows TWO. Back in hpt.conf comes
  // AFTER; the second include of echoes.cfg and the one of common add nothing, as both files have
  // been read.
  const AreaList list = ReadAreaList(dir.file("etc/hpt.conf"), LogFormat::kHpt);
  EXPECT_EQ(list.form, AreaListForm::kFidoconfig);
  // Each file's areas stand where it is included; a file named again adds nothing.
  EXPECT_EQ(Tags(list), (Strings{"NETMAIL", "ONE", "NESTED", "COMMON", "P:TWO", "AFTER"}));

  // An absolute name is taken as it is.
  dir.Write("abs.conf", "include " + dir.file("etc/common") + "\r\nEchoArea A /m/a\r\n");
  EXPECT_EQ(Tags(ReadAreaList(dir.file("abs.conf"), LogFormat::kHpt)), (Strings{"COMMON", "A"}));

  // A squish.cfg follows its includes too.
  dir.Write("squish.cfg", DosLines({"NetArea NET /m/net", "include etc/common"}));
  // The included file can serve both forms because LocalArea is a statement that fidoconfig and
  // squish.cfg share.
  EXPECT_EQ(Tags(ReadAreaList(dir.file("squish.cfg"), LogFormat::kSquish)), (Strings{"NET", "COMMON"}));
}

// Reads a list that must fail and compares the error's errno value and its whole file text,
// including any "included from" part. A reading that succeeds is reported as a failure, since
// otherwise a missing exception would pass unnoticed. The log is hpt's for every call, so a
// squish.cfg has to be recognised from its text.
void ExpectFailure(const std::string& list, int code, const std::string& file) {
  try {
    ReadAreaList(list, LogFormat::kHpt);
    ADD_FAILURE() << "no failure reported for " << file;
  } catch (const IoError& e) {
    EXPECT_EQ(e.code(), code) << file;
    EXPECT_EQ(e.file(), file);
  }
}

// A failure of an included file names it, followed by the file and line that include it
// (formerly the included file alone).
std::string IncludedFrom(const ScratchDir& dir, const std::string& file, const std::string& from, int line) {
  // The name is joined to the directory as the include statement spells it, not as the file is
  // called on disk, so a loop through "A.CFG" is reported in capitals. Lines count from 1.
  return dir.file(file) + " (included from " + dir.file(from) + " line " + std::to_string(line) + ")";
}

// Two errno values are told apart: ENOENT for a file that is not there and ELOOP for a file
// reached again while it is still being read, or for a chain that is too deep.
TEST(ReadAreaList, FailuresNameTheFile) {
  ScratchDir dir;
  // The list itself is missing, so there is no including file to name and the text is the bare
  // path.
  ExpectFailure(dir.file("absent.cfg"), ENOENT, dir.file("absent.cfg"));

  dir.Write("missing.cfg", DosLines({"EchoArea A /m/a", "include nowhere.cfg"}));
  ExpectFailure(dir.file("missing.cfg"), ENOENT, IncludedFrom(dir, "nowhere.cfg", "missing.cfg", 2));

  // Inside an included file: the file that includes the failing one.
  dir.Write("outer.cfg", DosLines({"include inner.cfg", "EchoArea O /m/o"}));
  dir.Write("inner.cfg", DosLines({"EchoArea I /m/i", "", "include lost.cfg"}));
  ExpectFailure(dir.file("outer.cfg"), ENOENT, IncludedFrom(dir, "lost.cfg", "inner.cfg", 3));

  // A name made of a variable; a statement continued over lines stands where it begins.
  dir.Write("named.cfg", DosLines({"set LOST=nowhere", "EchoArea A /m/a", "include [LOST]/x.cfg"}));
  ExpectFailure(dir.file("named.cfg"), ENOENT, IncludedFrom(dir, "nowhere/x.cfg", "named.cfg", 3));
  dir.Write("continued.cfg", DosLines({"EchoArea A /m/a", "include \\", "   gone2.cfg"}));
  ExpectFailure(dir.file("continued.cfg"), ENOENT, IncludedFrom(dir, "gone2.cfg", "continued.cfg", 2));

  // A loop: a.cfg includes b.cfg, which includes a.cfg again while it is being read.
  dir.Write("a.cfg", DosLines({"EchoArea A /m/a", "include b.cfg"}));
  dir.Write("b.cfg", DosLines({"EchoArea B /m/b", "include A.CFG"}));
  // Reading a.cfg again after it was finished would add nothing and be no error; it is one here
  // because a.cfg is still open further up the chain.
  ExpectFailure(dir.file("a.cfg"), ELOOP, IncludedFrom(dir, "A.CFG", "b.cfg", 2));

  dir.Write("self.cfg", DosLines({"EchoArea A /m/a", "include self.cfg"}));
  ExpectFailure(dir.file("self.cfg"), ELOOP, IncludedFrom(dir, "self.cfg", "self.cfg", 2));

  // The same file by another name is the same file.
  std::filesystem::create_symlink("self.cfg", dir / "link.cfg");
  dir.Write("via.cfg", DosLines({"EchoArea V /m/v", "include link.cfg"}));
  // Replaces the earlier self.cfg, so that the loop now runs from self.cfg to via.cfg and back
  // through the link. Comparing names alone would not notice that link.cfg and self.cfg are one
  // file.
  dir.Write("self.cfg", DosLines({"EchoArea A /m/a", "include via.cfg"}));
  ExpectFailure(dir.file("self.cfg"), ELOOP, IncludedFrom(dir, "link.cfg", "via.cfg", 2));

  // A chain of includes deeper than 40 files is taken for a loop, named at its 41st file.
  for (int i = 0; i < 45; ++i)
    dir.Write("deep" + std::to_string(i), "include deep" + std::to_string(i + 1) + "\r\n");
  // Ends the chain properly, so there is no real loop in these files and only the limit on depth
  // can raise ELOOP. Files deep0 to deep39 are the 40 allowed; deep40 is the 41st.
  dir.Write("deep45", "EchoArea END /m/end\r\n");
  ExpectFailure(dir.file("deep0"), ELOOP, IncludedFrom(dir, "deep40", "deep39", 1));

  // The AreasBBS statement makes this a squish.cfg in spite of the hpt log that ExpectFailure
  // passes. A missing AREAS.BBS is reported like a missing include, with the statement's file and
  // line.
  dir.Write("areas.cfg", DosLines({"NetArea N /m/n", "AreasBBS gone.bbs"}));
  ExpectFailure(dir.file("areas.cfg"), ENOENT, IncludedFrom(dir, "gone.bbs", "areas.cfg", 2));
}

// An AREAS.BBS named by a squish.cfg adds its areas at the place of the statement, which is why
// BAD comes last in the result.
TEST(ReadAreaList, SquishAreasBbs) {
  ScratchDir dir;
  std::filesystem::create_directories(dir / "squish");
  dir.Write("squish/squish.cfg", DosLines({"NetArea NETMAIL /m/net", "EchoArea SHARED /m/shared",
                                           "AreasBBS Areas.BBS ; the echoes", "BadArea BAD /m/bad"}));
  // Read in Squish's form (formerly as Sorrel's: its first line skipped, "P" marking
  // passthrough areas): the origin line goes, "#" marks a passthrough area, a tag that
  // squish.cfg defines already is the same area.
  dir.Write("squish/AREAS.BBS", DosLines({"Heron Point ! Sysop", "/m/fido FIDO.NET 1:2/3", "; #/m/old OLD",
                                          "#/m/pass PASS.ECHO 1:2/3", "P P.IS.A.PATH 1:2/3", "#/m/shared shared"}));
  const AreaList list = ReadAreaList(dir.file("squish/squish.cfg"), LogFormat::kSquish);
  EXPECT_EQ(list.form, AreaListForm::kSquishCfg);
  // SHARED keeps its place and its spelling from squish.cfg, but the "#" before its path in
  // AREAS.BBS marks it passthrough, and "shared" adds no second area. P.IS.A.PATH has no mark,
  // because P is only a path in Squish's form, and OLD is missing because its line is a comment.
  EXPECT_EQ(Tags(list), (Strings{"NETMAIL", "P:SHARED", "FIDO.NET", "P:PASS.ECHO", "P.IS.A.PATH", "BAD"}));
  EXPECT_EQ(list.settings.netmail_tags, Strings{"NETMAIL"});
  // The list's own name resolves ignoring letter case too.
  EXPECT_EQ(Tags(ReadAreaList(dir.file("SQUISH/Squish.Cfg"), LogFormat::kSquish)), Tags(list));
}

}  // namespace
}  // namespace varnex
