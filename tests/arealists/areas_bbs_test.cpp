// AREAS.BBS as each processor reads it: Squish's form (Squish, CrashMail II's crashexport, and
// with hpt's and MUTIL's logs) and SBBSecho's, line by line and whole files.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "arealists/area_list_lines.h"
#include "arealists/area_lists.h"
#include "area_list_fixture.h"
#include "common/board_files.h"

namespace varnex {

// GoogleTest finds a PrintTo by the namespace of its argument, so this declaration has to sit in
// varnex, outside the unnamed namespace, and ahead of the first EXPECT_EQ on an AreaListLine. A
// failed comparison then prints both lines through it; without it GoogleTest would fall back to
// dumping the object's bytes.
void PrintTo(const AreaListLine& line, std::ostream* out);

namespace {

using testing::Tags;
using testing::DosLines;
using testing::ScratchDir;
using Kind = AreaListLine::Kind;
using Strings = std::vector<std::string>;

// One row of a table: `what` names it in a failure, `line` is the input, and the rest is the
// result wanted. Rows are filled by position, so a reordered or inserted field changes the meaning
// of every table below.
struct LineCase {
  const char* what;
  std::string line;
  Kind kind;
  std::string tag;
  // Stays false when a row leaves it out, so rows spell it out only where the area must be
  // passthrough.
  bool passthrough = false;
};

AreaListLine Expected(const LineCase& c) { return AreaListLine{c.kind, c.tag, c.passthrough}; }

// The macro has to expand to a string literal: it is joined to the literal after it at compile
// time, and only that joined text is added to the std::string.
std::string Sample(const char* name) { return VARNEX_TEST_DATA "/data/mail-processors/" + std::string(name); }

// A mark before the path counts whether it is joined or stands alone: "#$/m/x X" and "# $ /m/x X"
// both give X, and it is the # that makes it passthrough, as "$/m/sq SQ" shows. Among the nodes,
// -0, /0 or a word beginning with # does the same, while "-$m200" does not. The comment is cut
// before the rest counts: in "/m/x X;Y 1:2/3 -0" the tag is X and the -0 is lost. What is left
// needs both a path and a tag, or the line defines nothing.
TEST(SquishAreasBbs, Lines) {
  const LineCase cases[] = {
      {"area", "/m/fido FIDO.NET 1:2/3 1:2/4", Kind::kArea, "FIDO.NET"},
      {"tabs", "\t/m/fido\tFIDO.NET\t1:2/3", Kind::kArea, "FIDO.NET"},
      {"# joined to the path", "#/m/pass PASS 1:2/3", Kind::kArea, "PASS", true},
      {"# as a word of its own", "# /m/pass PASS", Kind::kArea, "PASS", true},
      {"$ joined to the path", "$/m/sq SQ 1:2/3", Kind::kArea, "SQ"},
      {"$ as a word of its own", "$ /m/sq SQ", Kind::kArea, "SQ"},
      {"#$ before the path", "#$/m/x X", Kind::kArea, "X", true},
      {"$# before the path", "$#/m/x X", Kind::kArea, "X", true},
      {"# and $ as words", "# $ /m/x X", Kind::kArea, "X", true},
      {"crashexport's passthrough area", "#PASS.ECHO PASS.ECHO 99:99/99", Kind::kArea, "PASS.ECHO", true},
      {"crashexport's JAM area", "!areas/jam JAM.ECHO 99:99/99", Kind::kArea, "JAM.ECHO"},
      {"crashexport's area without links", "areas/bad BAD ", Kind::kArea, "BAD"},
      {"-0 among the nodes", "/m/x X 1:2/3 -0", Kind::kArea, "X", true},
      {"/0 among the nodes", "/m/x X /0 1:2/3", Kind::kArea, "X", true},
      {"a word beginning with # among the nodes", "/m/x X 1:2/3 #", Kind::kArea, "X", true},
      {"other flags", "/m/x X -$m200 -p1:2/3 -x1:2/4 -f", Kind::kArea, "X"},
      {"P is a path here", "P PASS.ECHO 1:2/3", Kind::kArea, "PASS.ECHO"},
      {"tag's letter case kept", "/m/x Fido.Chat", Kind::kArea, "Fido.Chat"},
      {"a comment anywhere", "/m/x X;Y 1:2/3 -0", Kind::kArea, "X"},
      {"a comment takes the tag", "/m/x ;X", Kind::kNothing, ""},
      {"no tag", "/m/one", Kind::kNothing, ""},
      {"# alone", "#", Kind::kNothing, ""},
      {"# and a path only", "# /m/x", Kind::kNothing, ""},
      {"blank", " \t ", Kind::kNothing, ""},
      {"comment line", "; /m/x X", Kind::kNothing, ""},
  };
  // The whole result is compared, so a line that defines nothing must also come back with an empty
  // tag and no passthrough mark.
  for (const LineCase& c : cases) EXPECT_EQ(SquishAreasBbsLine(c.line), Expected(c)) << c.what;
}

// Here the first word is a code, and only a lone P or p means passthrough: "PASCAL PASCAL.ECHO" is
// an ordinary area. Two results differ from Squish's form: a single word such as "CODE" is still
// an area, with an empty tag, and a ; starts a comment only as the first character that is not
// white space, so "CODE ;TAG" gives the tag ";TAG". A tag of 70 letters is cut to 60.
TEST(SbbsechoAreasBbs, Lines) {
  const LineCase cases[] = {
      {"area", "FIDO_GEN FIDO.GENERAL 1:103/705", Kind::kArea, "FIDO.GENERAL"},
      {"the code P", "P PASS.ECHO 1:103/705", Kind::kArea, "PASS.ECHO", true},
      {"the code p", "p pass.echo", Kind::kArea, "pass.echo", true},
      {"a code beginning with P", "PASCAL PASCAL.ECHO 1:103/705", Kind::kArea, "PASCAL.ECHO"},
      {"a path is a code", "/m/fido FIDO.NET", Kind::kArea, "FIDO.NET"},
      {"padded as SBBSecho writes it", "P" + std::string(32, ' ') + "PASS" + std::string(57, ' ') + "1:103/705",
       Kind::kArea, "PASS", true},
      {"leading white space", " \t P  X", Kind::kArea, "X", true},
      {"white space of every kind", "P\f\vX\t1:103/705\r", Kind::kArea, "X", true},
      {"code 255 is white space", "P\xff" "X 1:2/3", Kind::kArea, "X", true},
      {"a tag of 60 characters at most", "C " + std::string(70, 'T'), Kind::kArea, std::string(60, 'T')},
      {"one word: an empty tag", "CODE", Kind::kArea, ""},
      {"one word and white space", "P \t", Kind::kArea, "", true},
      {"a ; later is text", "CODE ;TAG", Kind::kArea, ";TAG"},
      {"comment", "; P X", Kind::kNothing, ""},
      {"comment after white space", "  \t; x", Kind::kNothing, ""},
      {"blank", " \t\f", Kind::kNothing, ""},
      {"empty", "", Kind::kNothing, ""},
  };
  for (const LineCase& c : cases) EXPECT_EQ(SbbsechoAreasBbsLine(c.line), Expected(c)) << c.what;
}

// Adds what a single line cannot show: the origin line, and areas defined more than once.
TEST(SquishAreasBbs, Files) {
  struct FileCase {
    const char* what;
    std::string bytes;
    // The areas in the order of their first definition, with "P:" before the tag of a passthrough
    // one.
    Strings tags;
  };
  // The origin line is looked for after the comment is cut: "My BBS ; the sysop!" leaves "My BBS",
  // which has no ! and so reads as path My and tag BBS. In the row of repeated tags, "#/m/a2 a"
  // adds no area but turns the earlier A into "P:A", keeping its first spelling, while the second
  // b leaves B as it was.
  const FileCase cases[] = {
      {"the origin line after comments and blank lines",
       DosLines({"; areas of Heron Point", "", "   ", "\t; indented comment", "Heron Point ! Sysop", "/m/a A 1:2/3"}),
       {"A"}},
      {"a first line without ! is an area line", DosLines({"/m/first FIRST", "/m/second SECOND"}), {"FIRST", "SECOND"}},
      {"a first line without ! or tag defines nothing", DosLines({"Areas", "/m/a A"}), {"A"}},
      {"a ! in the comment makes no origin line", DosLines({"My BBS ; the sysop!", "/m/a A"}), {"BBS", "A"}},
      {"only the first line can be the origin line", DosLines({"Origin ! Sysop", "/m/a A!B", "/m/b B ! x"}),
       {"A!B", "B"}},
      {"a tag defined again is the same area, passthrough when either says so",
       DosLines({"Origin ! Sysop", "/m/a A 1:2/3", "/m/b B", "#/m/a2 a 1:2/4", "/m/b2 b"}),
       {"P:A", "B"}},
      {"an empty file", "", {}},
  };
  for (const FileCase& c : cases) {
    for (const LogFormat log : {LogFormat::kSquish, LogFormat::kCrashMail, LogFormat::kHpt, LogFormat::kMutil}) {
      // A new directory for each pass, so that no reading finds a file written for another row or
      // log.
      ScratchDir dir;
      const AreaList list = ReadAreaList(dir.Write("AREAS.BBS", c.bytes), log);
      // Holds for the empty file too, which has no line to tell its form by.
      EXPECT_EQ(list.form, AreaListForm::kAreasBbs) << c.what;
      EXPECT_EQ(Tags(list), c.tags) << c.what << " with the log of " << ProcessorName(log);
      // No row names a netmail area, so the default tag has to be there, even when the list is
      // empty.
      EXPECT_EQ(list.settings.netmail_tags, Strings{"NETMAIL"}) << c.what;
    }
  }
}

// crashexport's file (its origin line once made an area "origin", and its "#" marks were
// lost): the origin line goes, JAM areas keep their "!" path, passthrough areas are marked.
TEST(SquishAreasBbs, CrashExportsFile) {
  for (const LogFormat log : {LogFormat::kCrashMail, LogFormat::kSquish, LogFormat::kHpt, LogFormat::kMutil}) {
    const AreaList list = ReadAreaList(Sample("crashexport-1.0-areas.bbs"), log);
    EXPECT_EQ(list.form, AreaListForm::kAreasBbs);
    EXPECT_EQ(Tags(list), (Strings{"BAD", "TESTAREA", "JAM.ECHO", "P:PASS.ECHO"})) << ProcessorName(log);
  }
}

TEST(SbbsechoAreasBbs, Files) {
  // No origin line, no header: every line but comments and blank lines is an area; "P" (and
  // "p") marks a passthrough area, a code that begins with P does not; a tag seen a second
  // time (letter case ignored) is ignored.
  const AreaList list = ReadAreaList(Sample("sbbsecho-3.37-areas.bbs"), LogFormat::kSbbsEcho);
  EXPECT_EQ(list.form, AreaListForm::kAreasBbs);
  EXPECT_EQ(Tags(list), (Strings{"FIDO.GENERAL", "P:PASS.ECHO", "SYSOP", "PASCAL", "P:LATE.PASS"}));
  EXPECT_EQ(list.settings.netmail_tags, Strings{"NETMAIL"});

  ScratchDir dir;
  const std::string first = dir.Write("areas.bbs", DosLines({"Heron Point", "P NET.ECHO 1:2/3", "P net.echo", "X Y"}));
  // "Heron Point" would be skipped as no area in a reader that wanted a path, but here it is code
  // Heron and tag Point. "P net.echo" repeats NET.ECHO in other letters and adds nothing.
  EXPECT_EQ(Tags(ReadAreaList(first, LogFormat::kSbbsEcho)), (Strings{"Point", "P:NET.ECHO", "Y"}));
}

}  // namespace
}  // namespace varnex
