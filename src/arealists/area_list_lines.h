#pragma once
// What one line of each area list form says, read as its processor reads it. The lines come
// without their line end; keywords are compared ignoring letter case. Reading the files
// (includes, AreasBBS, an AREAS.BBS's origin or first line, a second definition of a tag) is
// the readers' (list_reading.h); fidoconfig's lines have a language of their own
// (fidoconfig.h).

#include <cstdint>
#include <string>
#include <string_view>

namespace varnex {

struct AreaListLine {
  enum class Kind : std::uint8_t {
    kNothing,       // a comment, an empty line, any other statement
    kArea,          // an area definition: word is its tag
    kNetmailArea,   // the definition of a netmail area: word is its tag
    kInclude,       // the text of another file goes here: word names it
    kAreasBbs,      // squish.cfg: an AREAS.BBS whose areas go here: word names it
    kAreaDefaults,  // fidoconfig's EchoAreaDefaults: passthrough tells whether the areas
                    // that take the defaults are passthrough from here on
  };
  Kind kind = Kind::kNothing;
  std::string word;
  bool passthrough = false;  // kArea and kNetmailArea: an area without a message base
  bool operator==(const AreaListLine&) const = default;
};

// The statement that defines an area, or the netmail area, of this tag.
inline AreaListLine DefinitionLine(std::string_view tag, bool netmail, bool passthrough) {
  AreaListLine line;
  line.kind = netmail ? AreaListLine::Kind::kNetmailArea : AreaListLine::Kind::kArea;
  line.word = tag;
  line.passthrough = passthrough;
  return line;
}

// Whether the words after an area's path (its nodes and flags, as Squish reads them) mark it
// passthrough: a flag of "-" or "/" then "0", or a word that begins with "#". rest is used up.
bool SquishNodesMarkPassthrough(std::string_view& rest);

// squish.cfg: EchoArea, LocalArea, BadArea, DupeArea, NetArea TAG PATH [flags and nodes]; a
// ";" anywhere begins a comment; after PATH a flag of "-" or "/" then "0", or a word that
// begins with "#", marks a passthrough area (as Squish reads an area's nodes). "AreasBBS
// FILE" and "include FILE" take the word after the keyword.
AreaListLine SquishCfgLine(std::string_view line);

// CrashMail II prefs: AREA, LOCALAREA, NETMAIL "TAG" AKA [BASETYPE PATH]. Each word is either
// quoted (up to the next quote) or runs to a blank or tab; a backslash takes the character
// after it as it is. An area without a message base type is passthrough. AREA "DEFAULT" and
// AREA "DEFAULT_..." are the templates of areas created later, no areas of their own.
// Comments (";") and every other statement are nothing here.
AreaListLine CrashMailPrefsLine(std::string_view line);

// A line of Sorrel's AREAS.BBS after its first: leading characters of codes 0..32 off, empty
// and ";" lines are nothing; otherwise an area, its tag the second word, passthrough when the
// line begins with a capital P.
AreaListLine AreasBbsLine(std::string_view line);

// A line of an AREAS.BBS in Squish's form (Squish, and CrashMail's crashexport), other than
// its origin line: a ";" begins a comment anywhere; words are separated by blanks and tabs;
// the line is [#][$]PATH TAG [nodes], where "#" (passthrough) and "$" (a Squish base) stand
// before the path, joined to it or as words of their own, in any order; among the nodes a
// flag of "-" or "/" then "0", or a word that begins with "#", marks a passthrough area too. A
// line without a tag is nothing.
AreaListLine SquishAreasBbsLine(std::string_view line);

// A line of SBBSecho's areas.bbs: white space (blanks, tabs, CR, LF, form feeds, vertical
// tabs and code 255) separates words; an empty line and one whose first character after white
// space is ";" are nothing; any other line is CODE TAG [links], CODE the sub-board's internal
// code; the code "P" (in any letter case) marks a passthrough area. The tag is the word after
// the code within the 60 characters after it (SBBSecho's longest tag); a line of one word is
// an area with an empty tag, as SBBSecho takes it.
AreaListLine SbbsechoAreasBbsLine(std::string_view line);

}  // namespace varnex
