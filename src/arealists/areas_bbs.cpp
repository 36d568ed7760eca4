// AREAS.BBS in the forms of the processors that read one: Squish's (sdudley/maximus
// squish/s_abbs.c, Parse_Areas and Declare_Area), which CrashMail's crashexport writes too;
// SBBSecho's (SynchronetBBS/sbbs src/sbbs3/sbbsecho.c, read_areafile_bbs); and Sorrel's, read
// as ReadSorrelAreasFile reads it but without its 100 slots.

#include <string>

#include "arealists/area_list_lines.h"
#include "arealists/list_reading.h"
#include "text/text.h"

namespace varnex {
namespace {

AreaListLine Area(std::string_view tag, bool passthrough) {
  AreaListLine area;
  area.kind = AreaListLine::Kind::kArea;
  area.word = tag;
  area.passthrough = passthrough;
  return area;
}

bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

// SBBSecho's white space (its IS_WHITESPACE: code 255 is code page 437's no-break space).
constexpr bool IsSbbsechoSpace(char c) {
  return c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == '\f' || c == '\v' || static_cast<unsigned char>(c) == 255;
}

std::string_view SkipSbbsechoSpace(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsSbbsechoSpace(text[i])) ++i;
  return text.substr(i);
}

std::string_view SbbsechoWord(std::string_view text) {
  std::size_t end = 0;
  while (end < text.size() && !IsSbbsechoSpace(text[end])) ++end;
  return text.substr(0, end);
}

constexpr std::size_t kSbbsechoTagLength = 60;  // FIDO_AREATAG_LEN

}  // namespace

AreaListLine AreasBbsLine(std::string_view line) {
  const std::string trimmed = TrimLeading(line);
  if (trimmed.empty() || trimmed.front() == ';') return {};
  std::string_view rest = trimmed;
  NextListWord(rest);  // the path, or the passthrough code
  return Area(NextListWord(rest), trimmed.front() == 'P');
}

AreaListLine SquishAreasBbsLine(std::string_view line) {
  std::string_view rest = line.substr(0, line.find(';'));
  bool passthrough = false;
  // "#" and "$" before the path, joined to it or as words of their own.
  std::string_view path = NextListWord(rest);
  while (!path.empty() && (path.front() == '$' || path.front() == '#')) {
    if (path.front() == '#') {
      passthrough = true;
      path.remove_prefix(1);
      if (path.empty()) path = NextListWord(rest);
    }
    if (!path.empty() && path.front() == '$') {
      path.remove_prefix(1);
      if (path.empty()) path = NextListWord(rest);
    }
  }
  const std::string_view tag = NextListWord(rest);
  if (tag.empty()) return {};
  for (std::string_view word = NextListWord(rest); !word.empty(); word = NextListWord(rest)) {
    const bool flag_0 = word.size() >= 2 && (word[0] == '-' || word[0] == '/') && word[1] == '0';
    passthrough = passthrough || flag_0 || word[0] == '#';
  }
  return Area(tag, passthrough);
}

AreaListLine SbbsechoAreasBbsLine(std::string_view line) {
  while (!line.empty() && IsSbbsechoSpace(line.back())) line.remove_suffix(1);
  std::string_view rest = SkipSbbsechoSpace(line);
  if (rest.empty() || rest.front() == ';') return {};
  const std::string_view code = SbbsechoWord(rest);
  rest = SkipSbbsechoSpace(rest.substr(code.size()));
  // The tag: at most 60 characters, cut at a blank or tab (not at other white space).
  std::string_view tag = rest.substr(0, kSbbsechoTagLength);
  tag = tag.substr(0, tag.find_first_of(" \t"));
  const bool passthrough = code.size() == 1 && (code.front() == 'P' || code.front() == 'p');
  return Area(tag, passthrough);
}

void ReadAreasBbs(const std::string& name, std::string_view included_from, LogFormat log_format, ListFiles& files,
                  ListBuilder& list) {
  if (log_format == LogFormat::kSbbsEcho) {
    files.Read(name, included_from, Loop::kFails, [&](std::string_view text, std::size_t) {
      const AreaListLine line = SbbsechoAreasBbsLine(text);
      if (line.kind == AreaListLine::Kind::kArea) list.AddArea(line.word, line.passthrough, SecondDefinition::kIgnored);
    });
    return;
  }
  if (log_format == LogFormat::kSorrel) {
    files.Read(name, included_from, Loop::kFails, [&](std::string_view text, std::size_t number) {
      if (number == 1) return;  // the header line, whatever it holds
      const AreaListLine line = AreasBbsLine(text);
      if (line.kind == AreaListLine::Kind::kArea)
        list.AddArea(line.word, line.passthrough, SecondDefinition::kAnotherArea);
    });
    return;
  }
  // Squish's form: the first line that is not blank (its comment off) is the origin line when
  // it holds a "!", else an area line like the others.
  bool origin_passed = false;
  files.Read(name, included_from, Loop::kFails, [&](std::string_view text, std::size_t) {
    const std::string_view line = text.substr(0, text.find(';'));
    if (IsBlank(line)) return;
    if (!origin_passed) {
      origin_passed = true;
      if (line.find('!') != std::string_view::npos) return;
    }
    const AreaListLine area = SquishAreasBbsLine(line);
    if (area.kind == AreaListLine::Kind::kArea) list.AddArea(area.word, area.passthrough, SecondDefinition::kSameArea);
  });
}

}  // namespace varnex
