// fidoconfig's own language, as Husky's configuration library reads it: variables and their
// expansion, conditions, includes, the comment character, and the `command` lines VARNEX
// leaves out with a note.

#include "arealists/fidoconfig.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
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

// An environment variable for the length of a test.
class EnvironmentVariable {
 public:
  // The 1 makes setenv replace a value that is already there, so the test does not depend on the
  // environment it is started in.
  EnvironmentVariable(const char* name, const char* value) : name_(name) { ::setenv(name, value, 1); }
  // Removes the variable and does not bring back an earlier value, so the names used have to be
  // ones that nothing else in the process needs.
  ~EnvironmentVariable() { ::unsetenv(name_); }
  // A copy would unset the variable when it was destroyed, while the first object's test still
  // relied on it.
  EnvironmentVariable(const EnvironmentVariable&) = delete;
  EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

 private:
  // Only the pointer is kept, and the destructor reads it again: the name must outlive the object,
  // as the string literals used here do.
  const char* name_;
};

TEST(FidoconfigLanguage, Expansion) {
  const EnvironmentVariable environment("VARNEX_FIDO_TEST_DIR", "/env/msgb");
  // The directory is given with its closing slash because [configdir] is put in as it stands:
  // "[configdir]areas" becomes "/etc/fido/areas".
  FidoconfigVariables variables("/etc/fido/");
  variables.Set("MsgBase", "/srv/msgb");
  // A value that itself looks like a variable, to show that expansion makes one pass: "[Inner]"
  // yields the text "[MsgBase]" and not the path.
  variables.Set("Inner", "[MsgBase]");
  struct ExpansionCase {
    const char* what;
    std::string text;
    std::string expanded;
    // Whether the text held a `command`. It is reported apart from the text, because the command's
    // place is just left empty and could not be told from an empty variable.
    bool command = false;
  };
  // The name is taken from the [ to the first ] before anything in it is looked at. In
  // "x[a[MsgBase]y" it is therefore "a[MsgBase", which is not defined, and "xy" is left. In
  // "[[]MsgBase]" the name is a lone "[", which stands for itself, and "MsgBase]" follows as plain
  // text. In the same way the backquotes of "A[`x`]B" are part of an undefined name and make no
  // command.
  const ExpansionCase cases[] = {
      {"nothing to expand", "EchoArea A /m/a", "EchoArea A /m/a"},
      {"a variable set", "EchoArea A [MsgBase]/a", "EchoArea A /srv/msgb/a"},
      {"names ignore letter case", "[MSGBASE] [msgbase]", "/srv/msgb /srv/msgb"},
      {"from the environment", "[VARNEX_FIDO_TEST_DIR]/a", "/env/msgb/a"},
      {"the environment's names keep their letter case", "<[varnex_fido_test_dir]>", "<>"},
      {"defined nowhere: empty", "EchoArea A[NOWHERE_DEFINED]B /p", "EchoArea AB /p"},
      {"a [ without its ]", "EchoArea A[B /p", "EchoArea A[B /p"},
      {"the name runs to the first ]", "[MsgBase]]", "/srv/msgb]"},
      {"a [ inside the name", "x[a[MsgBase]y", "xy"},
      {"a value is not expanded again", "[Inner]", "[MsgBase]"},
      {"[[] writes a [", "[[]MsgBase]", "[MsgBase]"},
      {"quotes and backquotes by name", "[\"][`][']", "\"`'"},
      {"# by name", "A[#]B", "A#B"},
      {"module", "[module]", "hpt"},
      {"OS", "[os]", "UNIX"},
      {"configdir", "[configdir]areas", "/etc/fido/areas"},
      {"a command is not run", "Name `uname -n` BBS", "Name  BBS", true},
      {"a command inside a name is none", "A[`x`]B", "AB"},
      {"one backquote is a character", "EchoArea A`B /p", "EchoArea A`B /p"},
      {"backquotes by name make no command", "[`]uname[`]", "`uname`"},
  };
  for (const ExpansionCase& c : cases) {
    const FidoconfigExpansion expansion = ExpandFidoconfigText(c.text, variables);
    EXPECT_EQ(expansion.text, c.expanded) << c.what;
    EXPECT_EQ(expansion.command, c.command) << c.what;
  }

  // A value set hides the environment's; setting it empty shows the environment's again.
  variables.Set("VARNEX_FIDO_TEST_DIR", "/set/msgb");
  EXPECT_EQ(variables.Get("VARNEX_FIDO_TEST_DIR"), "/set/msgb");
  // The lower-case spelling clears the value set above in capitals, since set variables ignore
  // letter case; the lookup then falls through to the environment, where the spelling has to match
  // exactly.
  variables.Set("varnex_fido_test_dir", "");
  EXPECT_EQ(variables.Get("VARNEX_FIDO_TEST_DIR"), "/env/msgb");
  // Get tells an undefined name from an empty one, while expansion turns both into nothing.
  EXPECT_EQ(variables.Get("NOWHERE_DEFINED"), std::nullopt);
}

// The conditions and the patterns they use are tested apart, because =~ and !~ turn the pattern's
// answer round.
TEST(FidoconfigLanguage, Conditions) {
  struct ConditionCase {
    const char* what;
    std::string expression;
    bool holds;
  };
  // "hpt=~hp*" is false although the pattern matches, and "hpt!~HP?" is true for the same reason;
  // correcting the sense here would choose other branches than the library does. Quotes hide an
  // operator but stay part of the text, so "hpt" in quotes differs from hpt without them. After a
  // backslash a quote no longer hides anything: in \"a==a the == splits the text, and \"a is not
  // a. Text with no operator holds, whatever it says.
  const ConditionCase cases[] = {
      {"equal ignoring letter case", "hpt==HPT", true},
      {"not equal", "hpt == htick", false},
      {"!= of different texts", "hpt != htick", true},
      {"!= of equal texts", "UNIX!=unix", false},
      {"white space around", "  hpt  ==  hpt  ", true},
      {"not", "not hpt==hpt", false},
      {"NOT in capitals", "NOT hpt==htick", true},
      {"quotes are characters", "\"hpt\"==hpt", false},
      {"quotes on both sides", "\"hpt\"==\"hpt\"", true},
      {"an operator inside quotes is text", "\"a==b\"==\"a==b\"", true},
      {"a backslash takes a quote as a character", "\\\"a==a", false},
      {"=~ holds when the pattern does not match", "hpt=~hp*", false},
      {"=~ of a pattern that does not match", "hpt=~ht*", true},
      {"!~ holds when the pattern matches", "hpt!~HP?", true},
      {"!~ of a pattern that does not match", "hpt!~x*", false},
      {"no operator holds", "hpt", true},
      {"no operator with not", "not hpt", false},
      {"empty sides", "==", true},
  };
  for (const ConditionCase& c : cases) EXPECT_EQ(FidoconfigCondition(c.expression), c.holds) << c.what;

  struct PatternCase {
    std::string text, pattern;
    // The matcher's plain answer, without the turn that =~ and !~ give it.
    bool matches;
  };
  // Beside * and ?, # stands for one digit: "h1t" matches "h#t" and "hpt" does not. Letter case is
  // ignored for plain characters but not inside brackets, so "Abc" fails "[a-c]bc". A [ that is
  // never closed is an ordinary character, and a ] right after the [ belongs to the set.
  const PatternCase patterns[] = {
      {"hpt", "hp*", true},     {"HPT", "hp?", true},      {"hpt", "h#t", false},     {"h1t", "h#t", true},
      {"abc", "[a-c]bc", true}, {"Abc", "[a-c]bc", false}, {"xbc", "[!a-c]bc", true}, {"bbc", "[!a-c]bc", false},
      {"a[b", "a[b", true},     {"a*b", "a\\*b", true},    {"axb", "a\\*b", false},   {"", "*", true},
      {"abc", "*C", true},      {"abc", "*d", false},      {"abc", "a*c*", true},     {"ab", "abc", false},
      {"]b", "[]]b", true},     {"", "?", false},
  };
  for (const PatternCase& c : patterns)
    EXPECT_EQ(FidoconfigPatternMatches(c.text, c.pattern), c.matches) << c.text << " ~ " << c.pattern;
}

// The language over whole files: each case's main file (and the files beside it), the areas it
// defines and the notes of what it leaves out (with {main} for the main file's name).
TEST(FidoconfigLanguage, Files) {
  // Has to exist before the loop reads the row that expands it, and lasts for all the rows; a
  // row's own "set" hides it in that reading only.
  const EnvironmentVariable environment("VARNEX_FIDO_TEST_AREA", "ENV.TAG");
  struct FileCase {
    const char* what;
    std::string main;
    // Name and text of each further file, the name relative to the main file's directory.
    std::vector<std::pair<std::string, std::string>> beside;
    // Variables are expanded before a line is split into words: "EchoArea [NOWHERE_DEFINED]
    // /m/gone" loses its tag, and the path moves up to become the tag "/m/gone". The comment
    // character's own name changes with it: after "CommentChar ;" the name [#] is undefined, so
    // "C[#]D" gives CD, while "E[;]F" gives "E;F". "CommentChar x" has no effect, since the ; line
    // after it is still a comment.
    Strings tags;
    // Written with {main} and {dir}, because the scratch directory's name is known only when the
    // test runs.
    Strings notes;
  };
  const FileCase cases[] = {
      {"set and expansion",
       UnixLines({"set AREAS=/srv/msgb", "EchoArea ONE [AREAS]/one", "set P = passthrough", "EchoArea TWO [p]",
                  "set T=\"Q.TAG\" # the tag", "EchoArea [T] /m/q", "set U=\"A.\\\"B\"", "EchoArea [U] /m/u"}),
       {},
       {"ONE", "P:TWO", "Q.TAG", "A.\\\"B"},
       {}},
      {"the environment, hidden by set and shown again",
       UnixLines({"NetmailArea NETMAIL /m/net", "EchoArea [VARNEX_FIDO_TEST_AREA] /m/e",
                  "set VARNEX_FIDO_TEST_AREA=SET.TAG", "EchoArea [VARNEX_FIDO_TEST_AREA] /m/s",
                  "set VARNEX_FIDO_TEST_AREA=", "EchoArea [VARNEX_FIDO_TEST_AREA]2 /m/e2"}),
       {},
       {"NETMAIL", "ENV.TAG", "SET.TAG", "ENV.TAG2"},
       {}},
      {"defined nowhere, and a [ without its ]",
       UnixLines({"NetmailArea NETMAIL /m/net", "EchoArea X[NOWHERE_DEFINED]Y /m/x", "EchoArea A[B /m/a",
                  "EchoArea [NOWHERE_DEFINED] /m/gone"}),
       {},
       {"NETMAIL", "XY", "A[B", "/m/gone"},
       {}},
      {"if, elseif, else",
       UnixLines({"if [module]==hpt", "EchoArea HPT.ONLY /m/h", "else", "EchoArea OTHER /m/o", "endif",
                  "if [OS]!=UNIX", "EchoArea NOT.UNIX /m/n", "elseif [OS]==UNIX", "EchoArea UNIX /m/u", "else",
                  "EchoArea NEITHER /m/x", "endif", "if a==b", "EchoArea E1 /m/1", "elseif a==a", "EchoArea E2 /m/2",
                  "elif b==b", "EchoArea E3 /m/3", "else", "EchoArea E4 /m/4", "endif"}),
       {},
       {"HPT.ONLY", "UNIX", "E2"},
       {}},
      {"ifdef and ifndef, nested in branches taken and not",
       UnixLines({"set HUB=yes", "ifdef HUB", "  EchoArea HUB.ONE /m/1", "  ifndef HUB", "    EchoArea NEVER /m/n",
                  "  else", "    EchoArea HUB.TWO /m/2", "  endif", "else", "  EchoArea LEAF /m/l", "  if 1==1",
                  "    EchoArea NESTED.IN.NOT.TAKEN /m/x", "  else", "    EchoArea NESTED.ELSE /m/y", "  endif",
                  "endif", "ifndef NOWHERE_DEFINED", "EchoArea UNDEFINED /m/u", "endif", "ifdef", "EchoArea AFTER /m/a"}),
       {},
       {"HUB.ONE", "HUB.TWO", "UNDEFINED", "AFTER"},
       {}},
      {"set, include and CommentChar count in a branch taken only",
       UnixLines({"NetmailArea NETMAIL /m/net", "if x==y", "set T=WRONG", "include never-read.cfg",
                  "CommentChar ;", "endif", "EchoArea [T]OK /m/ok # a comment still"}),
       {},
       {"NETMAIL", "OK"},
       {}},
      {"=~ as the library's code turns it",
       UnixLines({"if [module]=~hp*", "EchoArea MATCHED /m/m", "else", "EchoArea TURNED /m/t", "endif"}),
       {},
       {"TURNED"},
       {}},
      {"else, elseif and endif without their if are ignored",
       UnixLines({"NetmailArea NETMAIL /m/net", "endif", "else", "elseif a==b", "EchoArea STILL /m/s"}),
       {},
       {"NETMAIL", "STILL"},
       {}},
      {"the library's words: \"else\" and \"endif\" begin a line",
       UnixLines({"if a==b", "EchoArea NO /m/n", "elsewhere", "EchoArea ELSE /m/e", "endiff", "EchoArea AFTER /m/a"}),
       {},
       {"ELSE", "AFTER"},
       {}},
      {"include of a name with variables",
       UnixLines({"NetmailArea NETMAIL /m/net", "set DIR=sub", "include [DIR]/areas.inc", "include [configdir]more.inc",
                  "Include\tmy areas\t "}),
       {{"sub/areas.inc", UnixLines({"EchoArea INC.ONE /m/1"})},
        {"more.inc", UnixLines({"EchoArea INC.TWO /m/2"})},
        {"my areas", UnixLines({"EchoArea INC.THREE /m/3"})}},
       {"NETMAIL", "INC.ONE", "INC.TWO", "INC.THREE"},
       {}},
      {"a condition left open in an included file goes on after it",
       UnixLines({"NetmailArea NETMAIL /m/net", "include open.inc", "EchoArea HIDDEN /m/h", "endif",
                  "EchoArea SHOWN /m/s"}),
       {{"open.inc", UnixLines({"EchoArea INSIDE /m/i", "if a==b"})}},
       {"NETMAIL", "INSIDE", "SHOWN"},
       {}},
      {"variables set in an included file",
       UnixLines({"include vars.inc", "EchoArea [FROM.INCLUDE] /m/v"}),
       {{"vars.inc", UnixLines({"set FROM.INCLUDE=V.TAG"})}},
       {"V.TAG"},
       {}},
      {"the comment character and its variable",
       UnixLines({"NetmailArea NETMAIL /m/net", "   #EchoArea OLD /m/old", "EchoArea A[#]B /m/ab # comment",
                  "CommentChar ;", "EchoArea C[#]D /m/cd ; comment", "EchoArea E[;]F /m/ef", "# EchoArea G /m/g",
                  "CommentChar x", "; EchoArea H /m/h"}),
       {},
       {"NETMAIL", "A#B", "CD", "E;F"},
       {}},
      {"EchoAreaDefaults that make echo areas passthrough",
       UnixLines({"EchoAreaDefaults -b Squish -pass", "EchoArea PASSED /m/p -b Squish", "LocalArea LOCAL /m/l",
                  "BadArea BAD /m/bad", "EchoAreaDefaults off", "EchoArea OWN.BASE /m/o",
                  "EchoAreaDefaults passthrough -$m 500", "EchoArea AGAIN -a 2:1/2"}),
       {},
       {"P:PASSED", "LOCAL", "P:BAD", "OWN.BASE", "P:AGAIN"},
       {}},
      {"`command` lines are left out and noted",
       UnixLines({"EchoArea CMD.`hostname` /m/c", "set X=`date`", "include `echo /etc/x`", "EchoArea KEPT /m/k",
                  "if `uname`==Linux", "EchoArea IN.IF /m/i", "else", "EchoArea IN.ELSE /m/e", "endif",
                  "EchoArea ONE.QUOTE.`ONLY /m/o", "if a==b", "EchoArea SKIPPED.`cmd` /m/s", "if `x`==y", "endif",
                  "endif", "if a==b", "elseif `x`==y", "EchoArea E1 /m/1", "else", "EchoArea E2 /m/2", "endif",
                  "ifdef `x`", "EchoArea E3 /m/3", "endif"}),
       {},
       {"KEPT", "ONE.QUOTE.`ONLY"},
       {"Left out of {main} line 1: a `command` is not run", "Left out of {main} line 2: a `command` is not run",
        "Left out of {main} line 3: a `command` is not run",
        "Left out of {main} line 5: a `command` is not run (no branch of this condition is taken)",
        "Left out of {main} line 17: a `command` is not run (no branch of this condition is taken)",
        "Left out of {main} line 22: a `command` is not run (no branch of this condition is taken)"}},
      {"a note names the included file and the line a statement begins on",
       UnixLines({"include areas.inc"}),
       {{"areas.inc", UnixLines({"EchoArea A /m/a", "EchoArea B \\", "  /m/`pwd`/b"})}},
       {"A"},
       {"Left out of {dir}/areas.inc line 2: a `command` is not run"}},
  };
  for (const FileCase& c : cases) {
    ScratchDir dir;
    // Made for every row, though few use it, so that a file named "sub/..." has a directory to go
    // into.
    std::filesystem::create_directories(dir / "sub");
    // The included files have to be in place before the main file is read, since includes are
    // followed during that reading.
    for (const auto& [name, text] : c.beside) dir.Write(name, text);
    const std::string main = dir.Write("config", c.main);
    const AreaList list = ReadAreaList(main, LogFormat::kHpt);
    EXPECT_EQ(list.form, AreaListForm::kFidoconfig) << c.what;
    EXPECT_EQ(Tags(list), c.tags) << c.what;
    Strings notes;
    // A copy, because the placeholders are replaced in it and the table is const.
    for (std::string note : c.notes) {
      // 6 is the length of "{main}", as 5 is that of "{dir}" below. Just the first occurrence is
      // replaced, so a note may name each placeholder once.
      if (const std::size_t at = note.find("{main}"); at != std::string::npos) note.replace(at, 6, main);
      if (const std::size_t at = note.find("{dir}"); at != std::string::npos) note.replace(at, 5, dir.path().string());
      notes.push_back(note);
    }
    // Compares order and number as well as wording, so a row with no notes also proves that
    // nothing was left out.
    EXPECT_EQ(list.notes, notes) << c.what;
  }
}

// A board directory holds a symbolic link to the processor's file: the names that file gives
// and [configdir] are where the file really is.
TEST(FidoconfigLanguage, ALinkedConfigNamesFilesBesideItsTarget) {
  ScratchDir dir;
  std::filesystem::create_directories(dir / "etc" / "fido");
  std::filesystem::create_directories(dir / "board");
  // Names its neighbours in both ways, by a bare name and through [configdir], because each has to
  // lead to the real directory.
  dir.Write("etc/fido/config", UnixLines({"NetmailArea NETMAIL /m/net", "include areas", "include [configdir]more"}));
  dir.Write("etc/fido/areas", UnixLines({"EchoArea REAL.AREAS /m/r"}));
  dir.Write("etc/fido/more", UnixLines({"EchoArea REAL.MORE /m/m"}));
  // This file and the next are decoys with the same names beside the link: if names were taken
  // from the link's directory, the BOARD tags would show up instead of a mere failure to open.
  dir.Write("board/areas", UnixLines({"EchoArea BOARD.AREAS /m/b"}));
  dir.Write("board/more", UnixLines({"EchoArea BOARD.MORE /m/b"}));
  std::filesystem::create_symlink(dir / "etc" / "fido" / "config", dir / "board" / "fidoconfig");
  // Read by the link's name, as a board would give it; the reader itself has to follow the link
  // before it works out the directory.
  const AreaList list = ReadAreaList(dir.file("board/fidoconfig"), LogFormat::kHpt);
  EXPECT_EQ(Tags(list), (Strings{"NETMAIL", "REAL.AREAS", "REAL.MORE"}));
}

}  // namespace
}  // namespace varnex
