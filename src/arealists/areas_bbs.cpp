// AREAS.BBS in the forms of the processors that read one: Squish's (sdudley/maximus
// squish/s_abbs.c, Parse_Areas and Declare_Area), which CrashMail's crashexport writes too;
// SBBSecho's (SynchronetBBS/sbbs src/sbbs3/sbbsecho.c, read_areafile_bbs); and Sorrel's, read
// as ReadSorrelAreasFile reads it but without its 100 slots.

#include <string>

#include "arealists/area_list_lines.h"
#include "arealists/list_reading.h"
#include "text/text.h"
#include "text/words.h"

namespace varnex {
namespace {

AreaListLine Area(std::string_view tag, bool passthrough) { return DefinitionLine(tag, false, passthrough); }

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
  NextWord(rest);  // the path, or the passthrough code
  return Area(NextWord(rest), trimmed.front() == 'P');
}

AreaListLine SquishAreasBbsLine(std::string_view line) {
  std::string_view rest = line.substr(0, line.find(';'));
  bool passthrough = false;
  // "#" and "$" before the path, joined to it or as words of their own.
  std::string_view path = NextWord(rest);
  while (!path.empty() && (path.front() == '$' || path.front() == '#')) {
    if (path.front() == '#') {
      passthrough = true;
      path.remove_prefix(1);
      if (path.empty()) path = NextWord(rest);
    }
    if (!path.empty() && path.front() == '$') {
      path.remove_prefix(1);
      if (path.empty()) path = NextWord(rest);
    }
  }
  const std::string_view tag = NextWord(rest);
  if (tag.empty()) return {};
  passthrough = SquishNodesMarkPassthrough(rest) || passthrough;
  return Area(tag, passthrough);
}

AreaListLine SbbsechoAreasBbsLine(std::string_view line) {
  std::string_view rest = TrimSbbsechoSpace(line);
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
      list.AddDefinition(SbbsechoAreasBbsLine(text), SecondDefinition::kIgnored);
    });
    return;
  }
  if (log_format == LogFormat::kSorrel) {
    files.Read(name, included_from, Loop::kFails, [&](std::string_view text, std::size_t number) {
      if (number == 1) return;  // the header line, whatever it holds
      list.AddDefinition(AreasBbsLine(text), SecondDefinition::kAnotherArea);
    });
    return;
  }
  // Squish's form: the first line that is not blank (its comment off) is the origin line when
  // it holds a "!", else an area line like the others.
  bool origin_passed = false;
  files.Read(name, included_from, Loop::kFails, [&](std::string_view text, std::size_t) {
    const std::string_view line = text.substr(0, text.find(';'));
    if (SkipBlanksAndTabs(line).empty()) return;
    if (!origin_passed) {
      origin_passed = true;
      if (line.find('!') != std::string_view::npos) return;
    }
    list.AddDefinition(SquishAreasBbsLine(line), SecondDefinition::kSameArea);
  });
}

}  // namespace varnex
