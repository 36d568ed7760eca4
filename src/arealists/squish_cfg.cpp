// squish.cfg as Squish reads it (sdudley/maximus squish/s_config.c), and the AREAS.BBS it
// names.

#include <string>

#include "arealists/area_list_lines.h"
#include "arealists/list_reading.h"
#include "text/text.h"

namespace varnex {
namespace {

bool IsKeyword(std::string_view word, std::string_view capitals) { return EqualsInCapitals(word, capitals); }

AreaListLine FileLine(AreaListLine::Kind kind, std::string_view file) {
  AreaListLine line;
  if (file.empty()) return line;  // the file is missing: the statement says nothing
  line.kind = kind;
  line.word = file;
  return line;
}

}  // namespace

AreaListLine SquishCfgLine(std::string_view line) {
  std::string_view rest = line.substr(0, line.find(';'));
  const std::string_view keyword = NextListWord(rest);
  if (IsKeyword(keyword, "AREASBBS")) return FileLine(AreaListLine::Kind::kAreasBbs, NextListWord(rest));
  if (IsKeyword(keyword, "INCLUDE")) return FileLine(AreaListLine::Kind::kInclude, NextListWord(rest));
  const bool netmail = IsKeyword(keyword, "NETAREA");
  if (!netmail && !IsKeyword(keyword, "ECHOAREA") && !IsKeyword(keyword, "LOCALAREA") &&
      !IsKeyword(keyword, "BADAREA") && !IsKeyword(keyword, "DUPEAREA"))
    return {};
  const std::string_view tag = NextListWord(rest);
  if (tag.empty()) return {};
  NextListWord(rest);  // the path
  bool passthrough = false;
  for (std::string_view word = NextListWord(rest); !word.empty(); word = NextListWord(rest)) {
    const bool flag_0 = word.size() >= 2 && (word[0] == '-' || word[0] == '/') && word[1] == '0';
    passthrough = passthrough || flag_0 || word[0] == '#';
  }
  return DefinitionLine(tag, netmail, passthrough);
}

void ReadSquishCfg(const std::string& name, std::string_view included_from, ListFiles& files, ListBuilder& list) {
  files.Read(name, included_from, Loop::kFails, [&](std::string_view text, std::size_t number) {
    const AreaListLine line = SquishCfgLine(text);
    if (list.AddDefinition(line, SecondDefinition::kSameArea)) return;
    switch (line.kind) {
      case AreaListLine::Kind::kInclude:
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
