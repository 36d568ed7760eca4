// squish.cfg as Squish reads it (sdudley/maximus squish/s_config.c), and the AREAS.BBS it
// names.

#include <string>

#include "arealists/area_list_lines.h"
#include "arealists/list_reading.h"
#include "text/text.h"
#include "text/words.h"

namespace varnex {
namespace {

AreaListLine FileLine(AreaListLine::Kind kind, std::string_view file) {
  AreaListLine line;
  if (file.empty()) return line;  // the file is missing: the statement says nothing
  line.kind = kind;
  line.word = file;
  return line;
}

}  // namespace

AreaListLine SquishCfgLine(std::string_view line) {
  // A semicolon cuts the line wherever it stands, even inside a word; without one, find gives npos
  // and the whole line stays.
  std::string_view rest = line.substr(0, line.find(';'));
  const std::string_view keyword = NextWord(rest);
  if (EqualsInCapitals(keyword, "AREASBBS")) return FileLine(AreaListLine::Kind::kAreasBbs, NextWord(rest));
  if (EqualsInCapitals(keyword, "INCLUDE")) return FileLine(AreaListLine::Kind::kInclude, NextWord(rest));
  const bool netmail = EqualsInCapitals(keyword, "NETAREA");
  if (!netmail && !EqualsInCapitals(keyword, "ECHOAREA") && !EqualsInCapitals(keyword, "LOCALAREA") &&
      !EqualsInCapitals(keyword, "BADAREA") && !EqualsInCapitals(keyword, "DUPEAREA"))
    return {};
  const std::string_view tag = NextWord(rest);
  if (tag.empty()) return {};
  // The path is taken off so that one beginning with "#" does not count as a passthrough mark. For
  // "ECHOAREA TEST /msg/test -0" this leaves "-0", which makes TEST passthrough.
  NextWord(rest);  // the path
  return DefinitionLine(tag, netmail, SquishNodesMarkPassthrough(rest));
}

void ReadSquishCfg(const std::string& name, std::string_view included_from, ListFiles& files, ListBuilder& list) {
  files.Read(name, included_from, Loop::kFails, [&](std::string_view text, std::size_t number) {
    const AreaListLine line = SquishCfgLine(text);
    // Area definitions end here, which leaves the switch only the two kinds that name a file to
    // act on.
    if (list.AddDefinition(line, SecondDefinition::kSameArea)) return;
    switch (line.kind) {
      case AreaListLine::Kind::kInclude:
        // The included file is read to its end before the next line of this one, so areas keep the
        // order of the statements. Passing name, the file that holds the statement, makes nested
        // relative paths start from their own file.
        ReadSquishCfg(NamedBeside(name, line.word), ListFiles::Where(name, number), files, list);
        return;
      case AreaListLine::Kind::kAreasBbs:
        ReadAreasBbs(NamedBeside(name, line.word), ListFiles::Where(name, number), LogFormat::kSquish, files, list);
        return;
      default:
        return;
    }
  });
}

}  // namespace varnex
