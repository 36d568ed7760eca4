#pragma once
// What one line of each area list form says, read as its processor reads it. The lines come
// without their line end; blanks and tabs separate words; keywords are compared ignoring
// letter case. Reading the files (includes, AreasBBS, the first line of an AREAS.BBS) is
// area_lists.cpp's.

#include <cstdint>
#include <string>
#include <string_view>

namespace varnex {

struct AreaListLine {
  enum class Kind : std::uint8_t {
    kNothing,      // a comment, an empty line, any other statement
    kArea,         // an area definition: word is its tag
    kNetmailArea,  // the definition of a netmail area: word is its tag
    kInclude,      // the text of another file goes here: word names it
    kAreasBbs,     // squish.cfg: an AREAS.BBS whose areas go here: word names it
    kCommentChar,  // fidoconfig: the comment character from here on is word's one character
  };
  Kind kind = Kind::kNothing;
  std::string word;
  bool passthrough = false;  // kArea and kNetmailArea: an area without a message base
  bool operator==(const AreaListLine&) const = default;
};

// fidoconfig (hpt): EchoArea, LocalArea, BadArea, DupeArea, NetmailArea (or NetArea, which
// fidoconfig takes for the same) TAG PATH [options];
// the area is passthrough when PATH is "passthrough" or an option is "-pass" (letter case
// ignored). A line whose first character after leading blanks is comment_char is a comment,
// and so is the rest of a line from a comment_char that stands between a blank or tab and a
// blank, a tab or the line's end. "include FILE": FILE is the rest of the line, trailing
// blanks off. "commentChar C" with C one of ! # $ % ; changes comment_char.
AreaListLine FidoconfigLine(std::string_view line, char comment_char);

// squish.cfg: EchoArea, LocalArea, BadArea, DupeArea, NetArea TAG PATH [flags]; a ";"
// anywhere begins a comment; a flag of "-" or "/" then "0" after PATH marks a passthrough
// area. "AreasBBS FILE" and "include FILE" take the word after the keyword.
AreaListLine SquishCfgLine(std::string_view line);

// CrashMail II prefs: AREA, LOCALAREA, NETMAIL "TAG" AKA [BASETYPE PATH]. Each word is either
// quoted (up to the next quote) or runs to a blank or tab; a backslash takes the character
// after it as it is. An area without a message base type is passthrough. AREA "DEFAULT" and
// AREA "DEFAULT_..." are the templates of areas created later, no areas of their own.
// Comments (";") and every other statement are nothing here.
AreaListLine CrashMailPrefsLine(std::string_view line);

// A line of an AREAS.BBS after its first: leading characters of codes 0..32 off, empty and
// ";" lines are nothing; otherwise an area, its tag the second word, passthrough when the
// line begins with a capital P.
AreaListLine AreasBbsLine(std::string_view line);

}  // namespace varnex
