/*
 * Fills the area list that the form readers build and keeps track of the files they read. The
 * builder tells new tags from those defined before, while Enter knows a file by device and inode,
 * so two names for one file count as the same. Names found in a file are taken from the directory
 * where that file really is.
 */
#include "arealists/list_reading.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "arealists/area_list_lines.h"
#include "files/file_names.h"
#include "text/letter_case.h"
#include "text/words.h"

namespace varnex {
namespace {

// Nested includes deeper than this are taken for a loop (as the system takes links).
constexpr std::size_t kMaxIncludeDepth = 40;

// The processors compare tags ignoring the letter case of A..Z alone.
std::string InSmallLetters(std::string_view tag) {
  std::string small(tag);
  for (char& c : small) c = AsciiLower(c);
  return small;
}

}  // namespace

bool SquishNodesMarkPassthrough(std::string_view& rest) {
  bool passthrough = false;
  for (std::string_view word = NextWord(rest); !word.empty(); word = NextWord(rest)) {
    // The length test guards word[1]. Only the first two characters count, so "-0x" marks
    // passthrough as "-0" and "/0" do.
    const bool flag_0 = word.size() >= 2 && (word[0] == '-' || word[0] == '/') && word[1] == '0';
    passthrough = passthrough || flag_0 || word[0] == '#';
  }
  return passthrough;
}

void ListBuilder::AddArea(std::string_view tag, bool passthrough, SecondDefinition second) {
  // Past the table's bound an area is counted, not kept (nor told from an earlier one), so
  // that a list of any length reads in bounded memory.
  if (list_.areas.size() >= AreaTable::kMaxAreas) {
    ++list_.defined;
    return;
  }
  if (second != SecondDefinition::kAnotherArea) {
    // The index stored is the one the push_back below gives the area: with 3 areas held, a new tag
    // maps to 3. Areas added as kAnotherArea never enter this map.
    const auto [known, added] = defined_.try_emplace(InSmallLetters(tag), list_.areas.size());
    if (!added) {
      if (second == SecondDefinition::kSameArea && passthrough) list_.areas[known->second].passthrough = true;
      return;
    }
  }
  list_.areas.push_back(AreaDefinition{std::string(tag), passthrough});
  ++list_.defined;
}

bool ListBuilder::AddDefinition(const AreaListLine& line, SecondDefinition second) {
  if (line.kind == AreaListLine::Kind::kArea)
    AddArea(line.word, line.passthrough, second);
  else if (line.kind == AreaListLine::Kind::kNetmailArea)
    AddNetmailArea(line.word, line.passthrough, second);
  else
    return false;
  return true;
}

void ListBuilder::AddNetmailArea(std::string_view tag, bool passthrough, SecondDefinition second) {
  std::vector<std::string>& tags = list_.settings.netmail_tags;
  // Only the first netmail area clears the tags held until then. A later tag past kMaxNetmailTags
  // is not listed here but still goes to AddArea.
  if (!named_netmail_) tags.clear();
  named_netmail_ = true;
  if (!list_.settings.IsNetmailTag(tag) && tags.size() < kMaxNetmailTags) tags.emplace_back(tag);
  AddArea(tag, passthrough, second);
}

std::string ListFiles::Where(std::string_view file, std::size_t number) {
  return ResolvedPath(file).append(" line ").append(std::to_string(number));
}

bool ListFiles::Enter(const std::string& name, Loop loop) {
  struct stat st;
  if (::stat(ResolveName(name).c_str(), &st) != 0) throw IoError(errno, name);
  const FileId id{st.st_dev, st.st_ino};
  // Open files are checked before read_ because they stand in both: the other way round, a loop
  // would pass for a file named twice and kFails would never throw.
  for (const FileId& open : reading_) {
    if (open != id) continue;
    if (loop == Loop::kAddsNothing) return false;
    throw IoError(ELOOP, name);
  }
  for (const FileId& done : read_)
    if (done == id) return false;  // a file named a second time adds nothing
  if (reading_.size() == kMaxIncludeDepth) throw IoError(ELOOP, name);
  // Both lists change only after every check has passed, since Read pops reading_ only when Enter
  // returned true.
  read_.push_back(id);
  reading_.push_back(id);
  return true;
}

// The longer name also tells the Read of the including file that the failure is not its own, so it
// passes on unchanged.
IoError ListFiles::Named(const IoError& failure, std::string_view included_from) {
  if (included_from.empty()) return failure;
  return IoError(failure.code(), failure.file() + " (included from " + std::string(included_from) + ")");
}

std::string DirectoryOf(const std::string& file) {
  std::string where = file;
  struct stat st;
  // lstat looks at the link itself, where stat would follow it. If realpath fails, the name as
  // given supplies the directory.
  if (::lstat(ResolveName(file).c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char real[PATH_MAX];
    if (::realpath(ResolveName(file).c_str(), real) != nullptr) where = real;
  }
  const std::size_t slash = where.rfind('/');
  if (slash == std::string::npos) return "./";
  return where.substr(0, slash + 1);
}

std::string NamedBeside(const std::string& naming_file, std::string_view named) {
  if (!named.empty() && named.front() == '/') return std::string(named);
  std::string directory = DirectoryOf(naming_file);
  // A bare "squish.cfg" naming "areas.bbs" gives "areas.bbs", while "./squish.cfg" gives
  // "./areas.bbs".
  if (directory == "./" && naming_file.find('/') == std::string::npos) directory.clear();
  return directory.append(named);
}

}  // namespace varnex
