#include "arealists/area_list_lines.h"

#include <string>

#include "text/text.h"
#include "text/words.h"

namespace varnex {
namespace {

bool IsKeyword(std::string_view word, std::string_view capitals) { return EqualsInCapitals(word, capitals); }

AreaListLine Area(std::string_view tag, bool netmail, bool passthrough) {
  AreaListLine area;
  area.kind = netmail ? AreaListLine::Kind::kNetmailArea : AreaListLine::Kind::kArea;
  area.word = tag;
  area.passthrough = passthrough;
  return area;
}

AreaListLine FileLine(AreaListLine::Kind kind, std::string_view file) {
  AreaListLine line;
  if (file.empty()) return line;  // the file is missing: the statement says nothing
  line.kind = kind;
  line.word = file;
  return line;
}

// fidoconfig takes the comment off a line as its own reader does: the whole line when it
// begins with the comment character, else from a comment character between a blank (or tab)
// and a blank, a tab or the line's end, that blank included; then trailing blanks go.
std::string_view WithoutFidoconfigComment(std::string_view line, char comment_char) {
  if (!line.empty() && line.front() == comment_char) return {};
  for (std::size_t i = 1; i < line.size(); ++i) {
    if (line[i] != comment_char || !IsBlankOrTab(line[i - 1])) continue;
    if (i + 1 == line.size() || IsBlankOrTab(line[i + 1])) {
      line = line.substr(0, i - 1);
      break;
    }
  }
  return TrimTrailingBlanksAndTabs(line);
}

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

AreaListLine FidoconfigLine(std::string_view line, char comment_char) {
  std::string_view rest = WithoutFidoconfigComment(SkipBlanksAndTabs(line), comment_char);
  const std::string_view keyword = NextWord(rest);
  if (IsKeyword(keyword, "INCLUDE")) return FileLine(AreaListLine::Kind::kInclude, SkipBlanksAndTabs(rest));
  if (IsKeyword(keyword, "COMMENTCHAR")) {
    const std::string_view c = NextWord(rest);
    if (c.size() != 1 || std::string_view("!#$%;").find(c.front()) == std::string_view::npos) return {};
    return FileLine(AreaListLine::Kind::kCommentChar, c);
  }
  const bool netmail = IsKeyword(keyword, "NETMAILAREA") || IsKeyword(keyword, "NETAREA");
  if (!netmail && !IsKeyword(keyword, "ECHOAREA") && !IsKeyword(keyword, "LOCALAREA") &&
      !IsKeyword(keyword, "BADAREA") && !IsKeyword(keyword, "DUPEAREA"))
    return {};
  const std::string_view tag = NextWord(rest);
  if (tag.empty()) return {};
  bool passthrough = IsKeyword(NextWord(rest), "PASSTHROUGH");
  for (std::string_view option = NextWord(rest); !option.empty(); option = NextWord(rest))
    passthrough = passthrough || IsKeyword(option, "-PASS");
  return Area(tag, netmail, passthrough);
}

AreaListLine SquishCfgLine(std::string_view line) {
  std::string_view rest = line.substr(0, line.find(';'));
  const std::string_view keyword = NextWord(rest);
  if (IsKeyword(keyword, "AREASBBS")) return FileLine(AreaListLine::Kind::kAreasBbs, NextWord(rest));
  if (IsKeyword(keyword, "INCLUDE")) return FileLine(AreaListLine::Kind::kInclude, NextWord(rest));
  const bool netmail = IsKeyword(keyword, "NETAREA");
  if (!netmail && !IsKeyword(keyword, "ECHOAREA") && !IsKeyword(keyword, "LOCALAREA") &&
      !IsKeyword(keyword, "BADAREA") && !IsKeyword(keyword, "DUPEAREA"))
    return {};
  const std::string_view tag = NextWord(rest);
  if (tag.empty()) return {};
  NextWord(rest);  // the path
  bool passthrough = false;
  for (std::string_view flag = NextWord(rest); !flag.empty(); flag = NextWord(rest))
    passthrough = passthrough || (flag.size() >= 2 && (flag[0] == '-' || flag[0] == '/') && flag[1] == '0');
  return Area(tag, netmail, passthrough);
}

AreaListLine CrashMailPrefsLine(std::string_view line) {
  std::string keyword, tag, word;
  NextPrefsWord(line, keyword);
  const bool netmail = IsKeyword(keyword, "NETMAIL");
  const bool echo = IsKeyword(keyword, "AREA");
  if (!netmail && !echo && !IsKeyword(keyword, "LOCALAREA")) return {};
  if (!NextPrefsWord(line, tag)) return {};
  if (echo && (IsKeyword(tag, "DEFAULT") || (tag.size() >= 8 && IsKeyword(std::string_view(tag).substr(0, 8), "DEFAULT_"))))
    return {};
  NextPrefsWord(line, word);                           // the AKA
  const bool has_base = NextPrefsWord(line, word);     // the message base type, then its path
  return Area(tag, netmail, !has_base);
}

AreaListLine AreasBbsLine(std::string_view line) {
  const std::string trimmed = TrimLeading(line);
  if (trimmed.empty() || trimmed.front() == ';') return {};
  std::string_view rest = trimmed;
  NextWord(rest);  // the path, or the passthrough code
  return Area(NextWord(rest), false, trimmed.front() == 'P');
}

}  // namespace varnex
