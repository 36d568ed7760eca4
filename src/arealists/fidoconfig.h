#pragma once
// fidoconfig, hpt's configuration, as Husky's configuration library reads it: before any
// statement a line goes through the library's own language (comments, conditions, variables,
// includes); what is left of it is a statement, of which the area statements matter here.
//
// A line, continuations joined (a line that ends in a blank and a backslash goes on with the
// next, the backslash dropped), loses its leading white space and its comment; then, by its
// first letters (letter case ignored, before any expansion):
//  - "if EXPR", "ifdef NAME", "ifndef NAME", "elseif EXPR" (or "elif EXPR"), "else", "endif"
//    open, turn and close conditions, nested to any depth and read in every branch; the other
//    lines count in a branch that is taken only. An "elseif", "else" or "endif" without its
//    "if" is ignored; a condition left open at the end of a file goes on in the file that
//    included it.
//  - "set NAME=VALUE" sets a variable (an empty value removes it);
//  - "include FILE" reads FILE in its place (the rest of the line, blanks around it off);
//  - "CommentChar C" makes C (one of ! # $ % ;) the comment character from there on;
//  - any other line is a statement (FidoconfigStatement).
// Every line but "else", "endif" and "CommentChar" has its [NAME]s expanded first
// (ExpandFidoconfigText) in its own kind of use; a line in a branch not taken has no effect.
// The library runs a `command` of a line through the shell: VARNEX never runs it, and such a
// line is left out with a note (ReadFidoconfig, list_reading.h).

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "arealists/area_list_lines.h"

namespace varnex {

// The variables a [NAME] stands for: those "set" gives (names compared ignoring letter case),
// else the environment's (names with their letter case). As the library begins hpt's reading
// they hold: module "hpt", configdir (the directory of the main file, with its "/"), OS "UNIX",
// and "[", "`", "\"", "'" and "#" standing for themselves (so "[[]" writes a "[").
class FidoconfigVariables {
 public:
  explicit FidoconfigVariables(std::string_view configdir);
  // The value set, else the environment's (which may be empty); none when neither has one.
  std::optional<std::string> Get(std::string_view name) const;
  // Replaces the variable's value; an empty value removes what "set" gave it.
  void Set(std::string_view name, std::string_view value);

 private:
  std::vector<std::pair<std::string, std::string>> set_;
};

struct FidoconfigExpansion {
  std::string text;
  bool command = false;  // a `command` stands in the text (its output left out of text)
};

// The text with every [NAME] replaced by the variable's value, the brackets included (by
// nothing when no variable has the name; the name runs to the first "]" after the "["; a "["
// without a "]" after it stays as it is), read from left to right once (a value is not
// expanded again); a `command` (from a backquote to the next one, a backquote without a second
// one stays as it is) is not run and leaves nothing.
FidoconfigExpansion ExpandFidoconfigText(std::string_view text, const FidoconfigVariables& variables);

// Whether the expression of an "if" or "elseif" holds, as the library decides it (its text
// after expansion): "[not ]LEFT OP RIGHT", OP the first "==", "!=", "=~" or "!~" outside
// double quotes (a backslash before a backslash or a quote takes it as a character), LEFT and
// RIGHT without the white space around them, quotes kept as characters. "==" holds when the
// two are equal ignoring letter case, "!=" when they differ. "=~" holds when LEFT does NOT
// match the pattern RIGHT and "!~" when it does: the library's code turns the match round (its
// manual says the reverse). "not " turns the result round. An expression without an operator
// holds (without "not").
bool FidoconfigCondition(std::string_view expression);

// The library's pattern match (letter case ignored but in [...] and after "\"): "*" any run
// of characters, "?" any character, "#" a digit, "[abc]", "[a-z]", "[!...]" a character of
// (or not of) a set, "\" takes the next character as it is.
bool FidoconfigPatternMatches(std::string_view text, std::string_view pattern);

// A line without its comment, as the library takes it off: the whole line when it begins
// with comment_char; else from a comment_char that stands after a blank or tab and before
// white space or the line's end, that blank or tab included; then trailing white space off.
std::string_view WithoutFidoconfigComment(std::string_view line, char comment_char);

// What an expanded statement defines; words are separated by blanks and tabs, keywords
// ignore letter case:
//  - EchoArea, BadArea, DupeArea, LocalArea, NetmailArea (or NetArea, the same) TAG PATH
//    [options]: TAG loses the quotes around it; the area is passthrough when PATH is
//    "passthrough" or an option is "-pass" (the words an option takes for its value do not
//    count: -b, -p, -$m, -a, -g, -lr, -lw, -dupeCheck, -dupeHistory, -tooOld, -tooNew, -scan
//    take one, -d a description, quoted over several words); echo, bad and dupe areas are
//    passthrough too when the defaults say so (defaults_passthrough);
//  - EchoAreaDefaults: kAreaDefaults, passthrough when the defaults are "passthrough" or
//    "-pass" (an "off" and a line of nothing else take the defaults away).
AreaListLine FidoconfigStatement(std::string_view statement, bool defaults_passthrough = false);

}  // namespace varnex
