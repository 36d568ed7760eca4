// CrashMail II's prefs as CrashMail reads its area statements.

#include <string>

#include "arealists/area_list_lines.h"
#include "arealists/list_reading.h"
#include "text/text.h"
#include "text/words.h"

namespace varnex {
namespace {

// One word of a CrashMail prefs line, as CrashMail reads it: quoted up to the next quote, or
// up to a blank or tab; a backslash takes the next character as it is; one separator after
// the word is passed. False when there is no word (a quoted empty word is one).
bool NextPrefsWord(std::string_view& rest, std::string& word) {
  word.clear();
  rest = SkipBlanksAndTabs(rest);
  const bool quoted = !rest.empty() && rest.front() == '"';
  std::size_t at = quoted ? 1 : 0;
  while (at < rest.size() && (quoted ? rest[at] != '"' : !IsBlankOrTab(rest[at]))) {
    if (rest[at] == '\\' && at + 1 < rest.size()) ++at;
    word.push_back(rest[at]);
    ++at;
  }
  if (at < rest.size()) ++at;  // the closing quote or the separator
  rest.remove_prefix(at);
  return quoted || !word.empty();
}

}  // namespace

AreaListLine CrashMailPrefsLine(std::string_view line) {
  std::string keyword, tag, word;
  NextPrefsWord(line, keyword);
  const bool netmail = EqualsInCapitals(keyword, "NETMAIL");
  const bool echo = EqualsInCapitals(keyword, "AREA");
  if (!netmail && !echo && !EqualsInCapitals(keyword, "LOCALAREA")) return {};
  if (!NextPrefsWord(line, tag)) return {};
  if (echo && (EqualsInCapitals(tag, "DEFAULT") || (tag.size() >= 8 && EqualsInCapitals(std::string_view(tag).substr(0, 8), "DEFAULT_"))))
    return {};
  NextPrefsWord(line, word);                        // the AKA
  const bool has_base = NextPrefsWord(line, word);  // the message base type, then its path
  return DefinitionLine(tag, netmail, !has_base);
}

void ReadCrashMailPrefs(const std::string& name, ListFiles& files, ListBuilder& list) {
  files.Read(name, {}, Loop::kFails, [&](std::string_view text, std::size_t) {
    list.AddDefinition(CrashMailPrefsLine(text), SecondDefinition::kAnotherArea);
  });
}

}  // namespace varnex
