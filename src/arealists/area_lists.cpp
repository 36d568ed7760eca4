#include "arealists/area_lists.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "arealists/area_list_lines.h"
#include "files/file_names.h"
#include "files/io_error.h"
#include "files/text_file.h"
#include "text/text.h"

namespace varnex {
namespace {

// How the form of a list is told from its text. Each line is looked at by its first word
// (letter case ignored) after leading blanks and tabs; comment lines begin with "#" or ";"
// and so name no keyword. The first of these, in this order, that any line shows decides:
//  1. CrashMail II prefs: AREA, NETMAIL or LOCALAREA followed by a quoted tag, or by a tag, a
//     node number (CrashMail's AKA) and MSG or JAM (its message base types); or NODE,
//     AREAFIXINFO, PACKER, GROUPNAME with a quoted word, which only the prefs write so. No
//     other form quotes its tags or has these words; an AREAS.BBS line "NETMAIL TAG 1:2/3"
//     (a path of that name) is not taken for one.
//  2. squish.cfg: "AreasBBS FILE", or an area line with one of Squish's flags after
//     its path (-0, -$..., -p followed by a digit, in any letter case; "/" may stand for "-"), which fidoconfig
//     never writes (its options are words such as -b, -pass, -p N).
//  3. fidoconfig: NetmailArea, an area whose path is "passthrough", an area option of hpt's
//     (-b, -pass, -dupeCheck, -dupeHistory), or one of the statements that only fidoconfig
//     has (LinkDefaults, OurAka, EchoAreaDefaults, MsgBaseDir, LogFileDir, RobotsArea,
//     CommentChar).
//  4. Lines of EchoArea, LocalArea, BadArea, DupeArea, NetArea or "include FILE", which
//     fidoconfig and squish.cfg share (fidoconfig takes NetArea for NetmailArea): the log's
//     processor decides (a Squish log: squish.cfg, else fidoconfig). Both forms read these
//     lines alike; they differ in their comments and passthrough marks.
//  5. Otherwise AREAS.BBS (also an empty file), whose lines begin with a path.
// "include" and "AreasBBS" count with one word after them only, so that an AREAS.BBS whose
// first line (free text) begins with such a word stays one.
constexpr std::size_t kDetectionBytes = 256 * 1024;

// Nested includes deeper than this are taken for a loop (as the system takes links).
constexpr std::size_t kMaxIncludeDepth = 40;

// A fidoconfig statement continued over lines is read up to this length (no statement is
// near it; a file of continued lines does not fill the memory).
constexpr std::size_t kMaxContinuedStatement = 64 * 1024;

std::string_view NextWord(std::string_view& rest) { return NextListWord(rest); }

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
    if (!((c >= '0' && c <= '9') || c == ':' || c == '/' || c == '.')) return false;
  return slash + 1 < word.size();
}

bool IsSquishFlag(std::string_view word) {
  if (word.size() < 2 || (word[0] != '-' && word[0] != '/')) return false;
  return word[1] == '0' || word[1] == '$' || (word.size() > 2 && (word[1] == 'p' || word[1] == 'P') && word[2] >= '0' && word[2] <= '9');
}

enum Evidence { kNone, kSharedKeyword, kFidoconfig, kSquishCfg, kCrashMail };

Evidence LineEvidence(std::string_view line) {
  std::string_view rest = line;
  const std::string_view keyword = NextWord(rest);
  if (keyword.empty()) return kNone;
  const std::string_view second = NextWord(rest);
  if (IsOneOf(keyword, {"AREA", "NETMAIL", "LOCALAREA"})) {
    if (!second.empty() && second.front() == '"') return kCrashMail;
    std::string_view after = rest;
    if (IsNodeNumber(NextWord(after)) && IsOneOf(NextWord(after), {"MSG", "JAM"})) return kCrashMail;
  }
  if (IsOneOf(keyword, {"NODE", "AREAFIXINFO", "PACKER", "GROUPNAME"}) && line.find('"') != std::string_view::npos)
    return kCrashMail;
  std::string_view after_second = rest;
  const std::string_view third = NextWord(after_second);
  const bool one_word_after = !second.empty() && (third.empty() || third.front() == ';' || third.front() == '#');
  if (IsOneOf(keyword, {"AREASBBS"}) && one_word_after) return kSquishCfg;
  if (IsOneOf(keyword, {"NETMAILAREA", "LINKDEFAULTS", "OURAKA", "ECHOAREADEFAULTS", "MSGBASEDIR",
                        "LOGFILEDIR", "ROBOTSAREA", "COMMENTCHAR"}))
    return kFidoconfig;
  if (IsOneOf(keyword, {"INCLUDE"})) return one_word_after ? kSharedKeyword : kNone;
  if (!IsOneOf(keyword, {"ECHOAREA", "LOCALAREA", "BADAREA", "DUPEAREA", "NETAREA"})) return kNone;
  const std::string_view path = NextWord(rest);
  if (EqualsInCapitals(path, "PASSTHROUGH")) return kFidoconfig;
  Evidence evidence = kSharedKeyword;
  for (std::string_view word = NextWord(rest); !word.empty(); word = NextWord(rest)) {
    if (word.front() == ';' || word.front() == '#') break;  // a comment
    if (IsSquishFlag(word)) return kSquishCfg;
    if (IsOneOf(word, {"-B", "-PASS", "-DUPECHECK", "-DUPEHISTORY"})) evidence = kFidoconfig;
  }
  return evidence;
}

// A file as the system knows it, whatever the name that reached it.
struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileId&) const = default;
};

// The name of a file another one names: relative to the naming file's directory.
std::string Beside(const std::string& naming_file, std::string_view named) {
  if (!named.empty() && named.front() == '/') return std::string(named);
  const std::size_t slash = naming_file.rfind('/');
  if (slash == std::string::npos) return std::string(named);
  return naming_file.substr(0, slash + 1).append(named);
}

class ListReader {
 public:
  ListReader(AreaListForm form, const std::function<void()>& between_blocks) : between_blocks_(between_blocks) {
    list_.form = form;
  }

  void Read(const std::string& name, AreaListForm form) {
    TextFileReader file(name, LineEnds::kAny);
    struct stat st;
    if (::stat(ResolveName(name).c_str(), &st) != 0) throw IoError(errno, name);
    const FileId id{st.st_dev, st.st_ino};
    for (const FileId& open : reading_)
      if (open == id) throw IoError(ELOOP, name);
    for (const FileId& done : read_)
      if (done == id) return;  // a file named a second time adds nothing
    if (reading_.size() == kMaxIncludeDepth) throw IoError(ELOOP, name);
    read_.push_back(id);
    reading_.push_back(id);
    if (form == AreaListForm::kAreasBbs) file.ReadLine();  // the header line, whatever it holds
    // fidoconfig goes on with the next line after a line that ends in a blank and a
    // backslash (the backslash dropped, the blank kept).
    std::string continued;
    file.ForEachLine([&](std::string_view line) {
      if (form == AreaListForm::kFidoconfig && line.size() >= 2 && line.substr(line.size() - 2) == " \\") {
        if (continued.size() < kMaxContinuedStatement) continued.append(line.substr(0, line.size() - 1));
        return;
      }
      if (continued.empty()) {
        Take(name, form, line);
      } else {
        Take(name, form, continued.append(line));
        continued.clear();
      }
    }, between_blocks_);
    if (!continued.empty()) Take(name, form, continued);
    reading_.pop_back();
  }

  AreaList Finish() { return std::move(list_); }

 private:
  AreaListLine LineOf(AreaListForm form, std::string_view line) const {
    switch (form) {
      case AreaListForm::kFidoconfig:
        return FidoconfigLine(line, comment_char_);
      case AreaListForm::kSquishCfg:
        return SquishCfgLine(line);
      case AreaListForm::kCrashMailPrefs:
        return CrashMailPrefsLine(line);
      case AreaListForm::kAreasBbs:
        break;
    }
    return AreasBbsLine(line);
  }

  void Take(const std::string& file, AreaListForm form, std::string_view text) {
    AreaListLine line = LineOf(form, text);
    switch (line.kind) {
      case AreaListLine::Kind::kNothing:
        return;
      case AreaListLine::Kind::kNetmailArea:
        AddNetmailTag(line.word);
        [[fallthrough]];
      case AreaListLine::Kind::kArea:
        ++list_.defined;
        if (list_.areas.size() < AreaTable::kMaxAreas)
          list_.areas.push_back(AreaDefinition{std::move(line.word), line.passthrough});
        return;
      case AreaListLine::Kind::kInclude:
        Read(Beside(file, line.word), form);
        return;
      case AreaListLine::Kind::kAreasBbs:
        Read(Beside(file, line.word), AreaListForm::kAreasBbs);
        return;
      case AreaListLine::Kind::kCommentChar:
        comment_char_ = line.word.front();
        return;
    }
  }

  void AddNetmailTag(const std::string& tag) {
    std::vector<std::string>& tags = list_.settings.netmail_tags;
    if (!named_netmail_) tags.clear();
    named_netmail_ = true;
    if (tags.size() == kMaxNetmailTags) return;
    const std::string capitals = UpperCase(tag);
    for (const std::string& known : tags)
      if (UpperCase(known) == capitals) return;
    tags.push_back(tag);
  }

  const std::function<void()>& between_blocks_;
  AreaList list_;
  std::vector<FileId> reading_;  // the files being read, the outermost first
  std::vector<FileId> read_;     // every file read so far (or being read)
  char comment_char_ = '#';      // fidoconfig's, which CommentChar changes for what follows
  bool named_netmail_ = false;
};

// The first lines of the file, each ended by an LF, up to kDetectionBytes.
std::string Head(std::string_view name) {
  TextFileReader file(name, LineEnds::kAny);
  std::string head;
  do {
    head.append(file.ReadLine()).push_back('\n');
  } while (head.size() < kDetectionBytes && !file.AtEnd());
  return head;
}

}  // namespace

AreaListForm DetectAreaListForm(std::string_view head, LogFormat log_format) {
  Evidence found = kNone;
  while (!head.empty() && found != kCrashMail) {
    const std::size_t end = head.find_first_of("\r\n");
    const std::string_view line = head.substr(0, end);
    head.remove_prefix(end == std::string_view::npos ? head.size() : end + 1);
    const Evidence evidence = LineEvidence(line);
    if (evidence > found) found = evidence;
  }
  switch (found) {
    case kCrashMail:
      return AreaListForm::kCrashMailPrefs;
    case kSquishCfg:
      return AreaListForm::kSquishCfg;
    case kFidoconfig:
      return AreaListForm::kFidoconfig;
    case kSharedKeyword:
      return log_format == LogFormat::kSquish ? AreaListForm::kSquishCfg : AreaListForm::kFidoconfig;
    case kNone:
      break;
  }
  return AreaListForm::kAreasBbs;
}

AreaList ReadAreaList(std::string_view name, LogFormat log_format, const std::function<void()>& between_blocks) {
  const AreaListForm form = DetectAreaListForm(Head(name), log_format);
  ListReader reader(form, between_blocks);
  reader.Read(std::string(name), form);
  return reader.Finish();
}

}  // namespace varnex
