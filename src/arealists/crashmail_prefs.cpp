// CrashMail II's prefs as CrashMail reads its area statements.

#include <string>

#include "arealists/area_list_lines.h"
#include "arealists/list_reading.h"
#include "text/text.h"

namespace varnex {
namespace {

constexpr bool IsSeparator(char c) { return c == ' ' || c == '\t'; }

// One word of a CrashMail prefs line, as CrashMail reads it: quoted up to the next quote, or
// up to a blank or tab; a backslash takes the next character as it is; one separator after
// the word is passed. False when there is no word (a quoted empty word is one).
bool NextPrefsWord(std::string_view& rest, std::string& word) {
  word.clear();
  std::size_t start = 0;
  while (start < rest.size() && IsSeparator(rest[start])) ++start;
  rest.remove_prefix(start);
  const bool quoted = !rest.empty() && rest.front() == '"';
  std::size_t at = quoted ? 1 : 0;
  while (at < rest.size() && (quoted ? rest[at] != '"' : !IsSeparator(rest[at]))) {
    if (rest[at] == '\\' && at + 1 < rest.size()) ++at;
    word.push_back(rest[at]);
    ++at;
  }
  if (at < rest.size()) ++at;  // the closing quote or the separator
  rest.remove_prefix(at);
  return quoted || !word.empty();
}

bool IsKeyword(std::string_view word, std::string_view capitals) { return EqualsInCapitals(word, capitals); }

}  // namespace

AreaListLine CrashMailPrefsLine(std::string_view line) {
  std::string keyword, tag, word;
  NextPrefsWord(line, keyword);
  const bool netmail = IsKeyword(keyword, "NETMAIL");
  const bool echo = IsKeyword(keyword, "AREA");
  if (!netmail && !echo && !IsKeyword(keyword, "LOCALAREA")) return {};
  if (!NextPrefsWord(line, tag)) return {};
  if (echo && (IsKeyword(tag, "DEFAULT") || (tag.size() >= 8 && IsKeyword(std::string_view(tag).substr(0, 8), "DEFAULT_"))))
    return {};
  NextPrefsWord(line, word);                        // the AKA
  const bool has_base = NextPrefsWord(line, word);  // the message base type, then its path
  AreaListLine area;
  area.kind = netmail ? AreaListLine::Kind::kNetmailArea : AreaListLine::Kind::kArea;
  area.word = tag;
  area.passthrough = !has_base;
  return area;
}

void ReadCrashMailPrefs(const std::string& name, ListFiles& files, ListBuilder& list) {
  files.Read(name, {}, Loop::kFails, [&](std::string_view text, std::size_t) {
    const AreaListLine line = CrashMailPrefsLine(text);
    if (line.kind == AreaListLine::Kind::kArea)
      list.AddArea(line.word, line.passthrough, SecondDefinition::kAnotherArea);
    else if (line.kind == AreaListLine::Kind::kNetmailArea)
      list.AddNetmailArea(line.word, line.passthrough, SecondDefinition::kAnotherArea);
  });
}

}  // namespace varnex
