// The forms of the area lists, told from their text in this one place, and the reading of a
// list by the reader of its form.

#include "arealists/area_lists.h"

#include <cstddef>
#include <initializer_list>
#include <string>

#include "arealists/area_list_lines.h"
#include "arealists/list_reading.h"
#include "files/text_file.h"
#include "text/line_ends.h"
#include "text/text.h"
#include "text/words.h"

namespace varnex {
namespace {

// How the form of a list is told from its text. Each line is looked at by its first word
// (letter case ignored) after leading blanks and tabs; comment lines begin with "#" or ";"
// and so name no keyword. What the lines show decides, the first of these that holds:
//  1. CrashMail II prefs: AREA, NETMAIL or LOCALAREA followed by a quoted tag, or by a tag, a
//     node number (CrashMail's AKA) and MSG or JAM (its message base types); or NODE,
//     AREAFIXINFO, PACKER, GROUPNAME with a quoted word, which only the prefs write so. No
//     other form quotes its tags or has these words; an AREAS.BBS line "NETMAIL TAG 1:2/3"
//     (a path of that name) is not taken for one.
//  2. SBBSecho's areas.ini: a section line "[TAG]" and a key line "sub =", "pass-through ="
//     or "links =" (":" may stand for "=").
//  3. fidoconfig: a statement only fidoconfig has, whatever else the file holds: NetmailArea,
//     an area whose path is "passthrough", LinkDefaults, OurAka, EchoAreaDefaults, MsgBaseDir,
//     LogFileDir, RobotsArea, CommentChar, FileArea, AreaGroup and other words of fidoconfig
//     alone, or a line of its language: "set NAME=...", "ifdef NAME", "ifndef NAME", "if" or
//     "elseif" with a comparison, "else", "endif".
//  4. squish.cfg: "AreasBBS FILE", "Compress FILE", "Routing FILE", or NetFile, which only
//     squish.cfg has.
//  5. Lines of EchoArea, LocalArea, BadArea, DupeArea, NetArea or "include FILE", which
//     fidoconfig and squish.cfg share (fidoconfig takes NetArea for NetmailArea): the log's
//     processor decides (hpt: fidoconfig, Squish: squish.cfg). An area line's options decide
//     nothing with such a log, for the forms share option names (fidoconfig has -$m N, -p N,
//     and takes -0 and -$ as it finds them in lists made for Squish); with another log, or
//     without one, the options that only one form spells so decide (fidoconfig's -b, -pass,
//     -d, -a, -g, -dupeCheck, or -$m and -p with the value as a word of its own; squish.cfg's
//     -$m500, -p1:2/3, -f, -s, -x..., flags led by "/"), and with another log fidoconfig is
//     taken when they do not (or both forms' show).
//  6. Otherwise AREAS.BBS (also an empty file), whose lines begin with a path or a code.
// A quoted word is one word, as fidoconfig takes a quoted description. "include", "AreasBBS",
// "Compress", "Routing", "ifdef" and "ifndef" count with one word after them only, so that an
// AREAS.BBS whose first line (free text) begins with such a word stays one.
constexpr std::size_t kDetectionBytes = 256 * 1024;

struct Evidence {
  bool crashmail = false;
  bool ini_section = false, ini_key = false;
  bool fidoconfig = false;  // a statement only fidoconfig has
  bool squish_cfg = false;  // a statement only squish.cfg has
  bool shared = false;      // statements both have
  bool fidoconfig_options = false, squish_options = false;
};

bool IsOneOf(std::string_view word, std::initializer_list<std::string_view> capitals) {
  for (std::string_view keyword : capitals)
    if (EqualsInCapitals(word, keyword)) return true;
  return false;
}

// A node number as CrashMail's AKA is written: zone:net/node, maybe .point.
bool IsNodeNumber(std::string_view word) {
  const std::size_t colon = word.find(':');
  const std::size_t slash = word.find('/');
  if (colon == 0 || colon == std::string_view::npos || slash == std::string_view::npos || slash < colon + 2) return false;
  for (char c : word)
    if (!(IsDigit(c) || c == ':' || c == '/' || c == '.')) return false;
  return slash + 1 < word.size();
}

// The next word, a quoted run of words (from a word that begins with a quote to one that ends
// with one) taken as one.
std::string_view NextQuotedWord(std::string_view& rest) {
  const std::string_view before = rest;
  std::string_view word = NextWord(rest);
  if (word.empty() || word.front() != '"' || (word.size() > 1 && word.back() == '"')) return word;
  for (std::string_view more = NextWord(rest); !more.empty(); more = NextWord(rest))
    if (more.back() == '"') break;
  const std::size_t start = static_cast<std::size_t>(word.data() - before.data());
  return before.substr(start, before.size() - rest.size() - start);
}

// An area option that only squish.cfg spells so: its flags joined to their values, or led by
// "/" (fidoconfig's options are led by "-" only).
bool IsSquishOnlyFlag(std::string_view word) {
  if (word.size() < 2) return false;
  if (word[0] == '/') return true;
  if (word[0] != '-') return false;
  const std::string_view flag = word.substr(1);
  if (flag == "f" || flag == "F" || flag == "s" || flag == "S") return true;
  if (flag[0] == 'x' || flag[0] == 'X' || flag[0] == '+') return true;
  const char first = flag[0];
  if ((first == 'p' || first == 'P' || first == 't' || first == 'T' || first == 'u' || first == 'U' || first == 'i' ||
       first == 'I') &&
      flag.size() > 1 && IsDigit(flag[1]))
    return true;
  return flag.size() > 2 && flag[0] == '$' && (flag[1] == 'm' || flag[1] == 'M' || flag[1] == 's' || flag[1] == 'S' ||
                                               flag[1] == 'd' || flag[1] == 'D') &&
         IsDigit(flag[2]);
}

// The options after an area's path.
void OptionEvidence(std::string_view rest, Evidence& evidence) {
  for (std::string_view word = NextQuotedWord(rest); !word.empty(); word = NextQuotedWord(rest)) {
    if (word.front() == ';' || word.front() == '#') break;  // a comment
    if (IsSquishOnlyFlag(word)) {
      evidence.squish_options = true;
      continue;
    }
    if (word.front() != '-') continue;
    const std::string_view option = word.substr(1);
    if (IsOneOf(option, {"B", "PASS", "D", "A", "G", "DUPECHECK", "DUPEHISTORY"})) {
      evidence.fidoconfig_options = true;
      if (!EqualsInCapitals(option, "PASS")) NextQuotedWord(rest);  // its value
    } else if (IsOneOf(option, {"$M", "P"})) {
      std::string_view after = rest;
      if (!NextWord(after).empty()) {
        evidence.fidoconfig_options = true;
        rest = after;
      }
    }
  }
}

bool HasComparison(std::string_view text) {
  for (std::string_view op : {"==", "!=", "=~", "!~"})
    if (text.find(op) != std::string_view::npos) return true;
  return false;
}

void LineEvidence(std::string_view line, Evidence& evidence) {
  std::string_view rest = line;
  const std::string_view keyword = NextWord(rest);
  if (keyword.empty()) return;
  const std::string_view after_keyword = rest;
  const std::string_view second = NextWord(rest);
  if (IsOneOf(keyword, {"AREA", "NETMAIL", "LOCALAREA"})) {
    if (!second.empty() && second.front() == '"') evidence.crashmail = true;
    std::string_view after = rest;
    if (IsNodeNumber(NextWord(after)) && IsOneOf(NextWord(after), {"MSG", "JAM"})) evidence.crashmail = true;
  }
  if (IsOneOf(keyword, {"NODE", "AREAFIXINFO", "PACKER", "GROUPNAME"}) && line.find('"') != std::string_view::npos)
    evidence.crashmail = true;
  if (evidence.crashmail) return;

  // areas.ini: a section, a key line.
  if (keyword.front() == '[' && line.find(']') != std::string_view::npos) evidence.ini_section = true;
  const std::size_t sign = line.find_first_of("=:");
  if (sign != std::string_view::npos) {
    std::string_view key = line.substr(0, sign);
    const std::string_view key_word = NextWord(key);
    if (NextWord(key).empty() && IsOneOf(key_word, {"SUB", "PASS-THROUGH", "PASSTHROUGH", "LINKS"}))
      evidence.ini_key = true;
  }

  std::string_view after_second = rest;
  const std::string_view third = NextWord(after_second);
  const bool one_word_after = !second.empty() && (third.empty() || third.front() == ';' || third.front() == '#');
  // fidoconfig's language.
  if (EqualsInCapitals(keyword, "SET")) {
    const std::size_t equals = after_keyword.find('=');
    std::string_view name = after_keyword.substr(0, equals);
    if (equals != std::string_view::npos && !NextWord(name).empty() && NextWord(name).empty()) evidence.fidoconfig = true;
    return;
  }
  if ((IsOneOf(keyword, {"IFDEF", "IFNDEF"}) && one_word_after) ||
      (IsOneOf(keyword, {"IF", "ELSEIF", "ELIF"}) && HasComparison(after_keyword)) ||
      (IsOneOf(keyword, {"ELSE", "ENDIF"}) && second.empty())) {
    evidence.fidoconfig = true;
    return;
  }
  if (IsOneOf(keyword, {"NETMAILAREA", "LINKDEFAULTS", "OURAKA", "ECHOAREADEFAULTS", "MSGBASEDIR", "LOGFILEDIR",
                        "ROBOTSAREA", "COMMENTCHAR", "FILEAREA", "AREAGROUP", "PROTINBOUND", "TEMPINBOUND",
                        "TEMPOUTBOUND", "DUPEHISTORYDIR", "NODELISTDIR", "ECHOMAILFLAVOUR", "LOGLEVELS",
                        "PUBLICGROUP"})) {
    evidence.fidoconfig = true;
    return;
  }
  if ((IsOneOf(keyword, {"AREASBBS", "COMPRESS", "ROUTING"}) && one_word_after) || EqualsInCapitals(keyword, "NETFILE")) {
    evidence.squish_cfg = true;
    return;
  }
  if (EqualsInCapitals(keyword, "INCLUDE")) {
    if (one_word_after) evidence.shared = true;
    return;
  }
  if (!IsOneOf(keyword, {"ECHOAREA", "LOCALAREA", "BADAREA", "DUPEAREA", "NETAREA"})) return;
  evidence.shared = true;
  std::string_view words = rest;
  const std::string_view path = NextWord(words);
  if (EqualsInCapitals(path, "PASSTHROUGH")) {
    evidence.fidoconfig = true;
    return;
  }
  OptionEvidence(words, evidence);
}

Evidence EvidenceOf(std::string_view head) {
  Evidence evidence;
  while (!head.empty() && !evidence.crashmail) {
    const std::size_t end = head.find_first_of("\r\n");
    LineEvidence(head.substr(0, end), evidence);
    head.remove_prefix(end == std::string_view::npos ? head.size() : end + 1);
  }
  return evidence;
}

// The form the evidence shows; none when only a log could tell fidoconfig from squish.cfg.
std::optional<AreaListForm> FormOf(const Evidence& evidence, std::optional<LogFormat> log_format) {
  if (evidence.crashmail) return AreaListForm::kCrashMailPrefs;
  if (evidence.ini_section && evidence.ini_key) return AreaListForm::kAreasIni;
  if (evidence.fidoconfig) return AreaListForm::kFidoconfig;
  if (evidence.squish_cfg) return AreaListForm::kSquishCfg;
  if (!evidence.shared) return AreaListForm::kAreasBbs;
  if (log_format == LogFormat::kHpt) return AreaListForm::kFidoconfig;
  if (log_format == LogFormat::kSquish) return AreaListForm::kSquishCfg;
  if (evidence.squish_options && !evidence.fidoconfig_options) return AreaListForm::kSquishCfg;
  if (evidence.fidoconfig_options && !evidence.squish_options) return AreaListForm::kFidoconfig;
  if (log_format) return AreaListForm::kFidoconfig;
  return std::nullopt;
}

}  // namespace

std::string_view AreaListFormName(AreaListForm form) {
  switch (form) {
    case AreaListForm::kFidoconfig:
      return "fidoconfig";
    case AreaListForm::kSquishCfg:
      return "squish.cfg";
    case AreaListForm::kCrashMailPrefs:
      return "prefs";
    case AreaListForm::kAreasIni:
      return "areas.ini";
    case AreaListForm::kAreasBbs:
      break;
  }
  return "AREAS.BBS";
}

std::string ReadAreaListHead(std::string_view name) {
  TextFileReader file(name, LineEnds::kAny);
  std::string head;
  do {
    head.append(file.ReadLine()).push_back('\n');
  } while (head.size() < kDetectionBytes && !file.AtEnd());
  return head;
}

AreaListForm DetectAreaListForm(std::string_view head, LogFormat log_format) {
  return *FormOf(EvidenceOf(head), log_format);
}

std::optional<AreaListForm> DetectAreaListFormAlone(std::string_view head) {
  return FormOf(EvidenceOf(head), std::nullopt);
}

AreaList ReadAreaList(std::string_view name, LogFormat log_format, const std::function<void()>& between_blocks) {
  const AreaListForm form = DetectAreaListForm(ReadAreaListHead(name), log_format);
  ListBuilder list(form);
  ListFiles files(between_blocks);
  const std::string list_name(name);
  switch (form) {
    case AreaListForm::kFidoconfig:
      ReadFidoconfig(list_name, files, list);
      break;
    case AreaListForm::kSquishCfg:
      ReadSquishCfg(list_name, {}, files, list);
      break;
    case AreaListForm::kCrashMailPrefs:
      ReadCrashMailPrefs(list_name, files, list);
      break;
    case AreaListForm::kAreasIni:
      ReadAreasIni(list_name, files, list);
      break;
    case AreaListForm::kAreasBbs:
      ReadAreasBbs(list_name, {}, log_format, files, list);
      break;
  }
  return list.Finish();
}

}  // namespace varnex
