// SBBSecho's areas.ini as SBBSecho reads it: one [TAG] section per area, found by its content.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "arealists/area_lists.h"
#include "area_list_fixture.h"
#include "common/board_files.h"

namespace varnex {
namespace {

using testing::Tags;
using testing::UnixLines;
using testing::ScratchDir;
using Strings = std::vector<std::string>;

// The list must come out the same whichever of the two logs goes with it.
TEST(AreasIni, TheFileMakeAreasIniWrites) {
  // The areas of sbbsecho-3.37-areas.bbs as exec/make_areas_ini.js turns them into sections.
  for (const LogFormat log : {LogFormat::kSbbsEcho, LogFormat::kHpt}) {
    const AreaList list = ReadAreaList(VARNEX_TEST_DATA "/data/mail-processors/sbbsecho-3.37-areas.ini", log);
    // The log of hpt, whose own configuration is fidoconfig, must not sway the choice of form.
    EXPECT_EQ(list.form, AreaListForm::kAreasIni);
    // The same tags in the same order as the test of sbbsecho-3.37-areas.bbs expects; the two
    // samples describe one set of areas and have to change together.
    EXPECT_EQ(Tags(list), (Strings{"FIDO.GENERAL", "P:PASS.ECHO", "SYSOP", "PASCAL", "P:LATE.PASS"}));
    EXPECT_EQ(list.settings.netmail_tags, Strings{"NETMAIL"});
    EXPECT_EQ(list.notes, Strings{});
  }
}

// An area is passthrough for either of two reasons: its pass-through value is true, or its section
// has no sub-board, the key being absent or empty. Rows that test one reason have to rule out the
// other.
TEST(AreasIni, Sections) {
  struct IniCase {
    const char* what;
    std::string text;
    Strings tags;
  };
  // That is why the rows about false values carry "sub = X": without it A, B and C would be
  // passthrough anyway. "0x10" is 16, not zero, and so true; "maybe" is no known word and counts
  // as false. For a repeated key the first one wins, even over a later empty "sub =". In the
  // "[broken" row, that line closes [A] before its sub is seen, so A has no sub-board and becomes
  // "P:A", and the stray "sub = X" belongs to no area.
  const IniCase cases[] = {
      {"an area of a sub-board", UnixLines({"[FIDO.GENERAL]", "sub = FIDO_GEN", "links = 1:103/705"}),
       {"FIDO.GENERAL"}},
      {"pass-through = true", UnixLines({"[PASS]", "pass-through = true", "links = 1:103/705"}), {"P:PASS"}},
      {"the key and its value in any letter case, \":\" for \"=\"",
       UnixLines({"[A]", "  Pass-Through: YES", "[B]", "PASS-THROUGH=on ; a comment", "[C]", "pass-through = 1"}),
       {"P:A", "P:B", "P:C"}},
      {"false, 0 and words that are none", UnixLines({"[A]", "pass-through = false", "sub = X", "[B]",
                                                      "pass-through = 0", "sub = X", "[C]", "pass-through = maybe",
                                                      "sub = X"}),
       {"A", "B", "C"}},
      {"a number in any base C writes", UnixLines({"[A]", "pass-through = 0x10", "sub = X"}), {"P:A"}},
      {"no sub-board: passthrough", UnixLines({"[A]", "links = 1:103/705", "[B]", "sub =", "[C]"}),
       {"P:A", "P:B", "P:C"}},
      {"pass-through with a sub-board", UnixLines({"[A]", "sub = X", "pass-through = true"}), {"P:A"}},
      {"another spelling of the key counts for nothing", UnixLines({"[A]", "passthrough = true", "sub = X"}), {"A"}},
      {"a key given twice counts where it stands first",
       UnixLines({"[A]", "sub = X", "sub =", "[B]", "pass-through = false", "pass-through = true", "sub = Y"}),
       {"A", "B"}},
      {"a tag seen a second time is ignored",
       UnixLines({"[ECHO]", "sub = X", "[echo]", "pass-through = true", "[OTHER]", "sub = Y"}), {"ECHO", "OTHER"}},
      {"white space around the name; the last ]",
       UnixLines({"  [  SPACED  ]  ", "sub = X", "[TAG] ; see [NOTE]", "sub = X"}), {"SPACED", "TAG] ; see [NOTE"}},
      {"keys before the first section are no area", UnixLines({"; areas", "sub = X", "[A]", "sub = Y"}), {"A"}},
      {"a line beginning with [ ends the section's keys",
       UnixLines({"[A]", "[broken", "sub = X", "[B]", "sub = Y"}), {"P:A", "B"}},
      {"!eof ends the areas", UnixLines({"[A]", "sub = X", "!EOF  ", "[B]", "sub = Y"}), {"A"}},
      {"!eof only at the line's beginning", UnixLines({"[A]", "sub = X", " !eof", "[B]", "sub = Y"}), {"A", "B"}},
  };
  for (const IniCase& c : cases) {
    ScratchDir dir;
    const AreaList list = ReadAreaList(dir.Write("areas.ini", c.text), LogFormat::kSbbsEcho);
    EXPECT_EQ(list.form, AreaListForm::kAreasIni) << c.what;
    EXPECT_EQ(Tags(list), c.tags) << c.what;
  }
}

TEST(AreasIni, Includes) {
  ScratchDir dir;
  std::filesystem::create_directories(dir / "parts");
  // Includes the file that is including it. That name is already in use, so it adds nothing and
  // the reading cannot go round in circles; B2, after the include, is still read.
  dir.Write("parts/b.ini", UnixLines({"[B1]", "sub = X", "!include ../areas.ini", "[B2]", "pass-through = on"}));
  // The "!eof" here hides [NEVER] in this file and also [AFTER] in the main file, which is why the
  // expected list stops at C.
  dir.Write("parts/c.ini", UnixLines({"[C]", "sub = X", "!eof", "[NEVER]"}));
  // Does not match "*.ini", so its area would show up only if the wildcard took in too much.
  dir.Write("parts/notes.txt", UnixLines({"[NOT.INCLUDED]", "sub = X"}));
  dir.Write("more.ini", UnixLines({"[MORE]", "sub = X"}));
  // Each file in its place, the wildcard's matches in their order; a file named again adds
  // nothing; "!eof" of an included file ends every area after it.
  const std::string main = dir.Write(
      "areas.ini", UnixLines({"[A]", "sub = X", "!include more.ini", "!include parts/*.ini", "[AFTER]", "sub = X"}));
  AreaList list = ReadAreaList(main, LogFormat::kSbbsEcho);
  EXPECT_EQ(Tags(list), (Strings{"A", "MORE", "B1", "P:B2", "C"}));
  // Naming a file a second time is no failure, so it leaves no note.
  EXPECT_EQ(list.notes, Strings{});

  // SBBSecho goes on without a file it cannot read: VARNEX says so.
  dir.Write("other.ini", UnixLines({"[A]", "sub = X", "!include gone.ini", "!include parts/*.cfg", "[Z]", "sub = X"}));
  list = ReadAreaList(dir.file("other.ini"), LogFormat::kSbbsEcho);
  // Z comes after both failed includes, which proves that the reading goes on past them.
  EXPECT_EQ(Tags(list), (Strings{"A", "Z"}));
  // Line numbers count from 1 in the including file: the two includes are its third and fourth
  // lines. The first note carries the system's own error text, while a wildcard without matches
  // has a wording of its own because no single file failed to open.
  EXPECT_EQ(list.notes, (Strings{"Left out of " + dir.file("other.ini") + " line 3: " + dir.file("gone.ini") +
                                     " cannot be read (No such file or directory)",
                                 "Left out of " + dir.file("other.ini") + " line 4: no file matches " +
                                     dir.file("parts/*.cfg")}));
}

}  // namespace
}  // namespace varnex
