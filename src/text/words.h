#pragma once
// Words as the mail processors' logs and area lists separate them: by runs of blanks and tabs.
// (Sorrel's own lines and AREAS.BBS take the blank alone between words: WordAt of text.h with
// BlankOnly.) Inline: the readers of the logs run them on every figure line.

#include <string_view>

namespace varnex {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// The count characters from text's character at are all digits; they must lie in text (the
// time stamps' fields, whose places are known once the line's length is).
constexpr bool AllDigitsAt(std::string_view text, std::size_t at, std::size_t count) {
  for (std::size_t i = at; i < at + count; ++i)
    if (!IsDigit(text[i])) return false;
  return true;
}

// The text without the blanks and tabs at its start, at its end, at both ends.
constexpr std::string_view SkipBlanksAndTabs(std::string_view text) {
  while (!text.empty() && IsBlankOrTab(text.front())) text.remove_prefix(1);
  return text;
}
constexpr std::string_view TrimTrailingBlanksAndTabs(std::string_view text) {
  while (!text.empty() && IsBlankOrTab(text.back())) text.remove_suffix(1);
  return text;
}
constexpr std::string_view TrimBlanksAndTabs(std::string_view text) {
  return TrimTrailingBlanksAndTabs(SkipBlanksAndTabs(text));
}

// The first word of text (the blanks and tabs before it skipped; empty when there is none)
// and the text after it.
struct WordSplit {
  std::string_view word, rest;
};
constexpr WordSplit FirstWord(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && IsBlankOrTab(text[start])) ++start;
  std::size_t end = start;
  while (end < text.size() && !IsBlankOrTab(text[end])) ++end;
  return {text.substr(start, end - start), text.substr(end)};
}

// FirstWord of rest, rest going on after it.
constexpr std::string_view NextWord(std::string_view& rest) {
  const WordSplit split = FirstWord(rest);
  rest = split.rest;
  return split.word;
}

}  // namespace varnex
