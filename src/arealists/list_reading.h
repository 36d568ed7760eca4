#pragma once
// What the readers of the list forms share: the list being filled (its areas, netmail tags and
// notes), the files being read (a loop of includes, a file named again, the number of each
// line, failures named with the file and line that include the file), and the names of files
// that other files name. Each form has its reader (fidoconfig.cpp, squish_cfg.cpp,
// crashmail_prefs.cpp, areas_bbs.cpp, areas_ini.cpp); ReadAreaList picks one by the form.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "arealists/area_list_lines.h"
#include "arealists/area_lists.h"
#include "files/io_error.h"
#include "files/text_file.h"

namespace varnex {

// SBBSecho's white space (its IS_WHITESPACE: code 255 is code page 437's no-break space), which
// its AREAS.BBS and areas.ini readers skip and trim.
constexpr bool IsSbbsechoSpace(char c) {
  return c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == '\f' || c == '\v' || static_cast<unsigned char>(c) == 255;
}
constexpr std::string_view SkipSbbsechoSpace(std::string_view text) {
  while (!text.empty() && IsSbbsechoSpace(text.front())) text.remove_prefix(1);
  return text;
}
constexpr std::string_view TrimSbbsechoSpace(std::string_view text) {
  text = SkipSbbsechoSpace(text);
  while (!text.empty() && IsSbbsechoSpace(text.back())) text.remove_suffix(1);
  return text;
}

// What a list form makes of a tag it has defined before (letter case ignored).
enum class SecondDefinition : std::uint8_t {
  kAnotherArea,  // one more area (fidoconfig, CrashMail's prefs, Sorrel's AREAS.BBS)
  kSameArea,     // the area defined before; a passthrough mark of either stands (Squish)
  kIgnored,      // nothing (SBBSecho)
};

class ListBuilder {
 public:
  explicit ListBuilder(AreaListForm form) { list_.form = form; }
  void AddArea(std::string_view tag, bool passthrough, SecondDefinition second);
  // A netmail area: an area, and its tag among the settings' netmail tags (which then hold
  // the list's netmail tags only, each once).
  void AddNetmailArea(std::string_view tag, bool passthrough, SecondDefinition second);
  // A statement that defines an area (kArea, kNetmailArea) added as such; false for any other.
  bool AddDefinition(const AreaListLine& line, SecondDefinition second);
  void AddNote(std::string note) { list_.notes.push_back(std::move(note)); }
  AreaList Finish() { return std::move(list_); }

 private:
  AreaList list_;
  std::unordered_map<std::string, std::size_t> defined_;  // a tag in small letters, its area
  bool named_netmail_ = false;
};

// What a list form makes of a file named while it is being read (an include loop).
enum class Loop : std::uint8_t {
  kFails,         // ELOOP, naming the file
  kAddsNothing,   // nothing, as a file named a second time (SBBSecho's areas.ini)
};

// The files of one list. A file named a second time adds nothing.
class ListFiles {
 public:
  explicit ListFiles(const std::function<void()>& between_blocks) : between_blocks_(between_blocks) {}

  // Reads the file (name resolved ignoring letter case, lines ending at LF, CR LF or CR, code
  // 26 ending it), handing take(line, number) every line with its number from 1, unless the
  // file was read before (or is being read and loop says it adds nothing): then false.
  // included_from is empty for the list itself, else "FILE line N" of the statement that names
  // it. IoError when the file cannot be opened or read, when it is being read already (with
  // Loop::kFails) or 40 files are being read: named by name, followed by "(included from
  // FILE line N)" for an included file. Failures of the files that take() reads keep their
  // own names.
  template <typename Take>
  bool Read(const std::string& name, std::string_view included_from, Loop loop, Take&& take) {
    std::optional<TextFileReader> file;
    try {
      file.emplace(name, LineEnds::kAny);
      if (!Enter(name, loop)) return false;
    } catch (const IoError& failure) {
      throw Named(failure, included_from);
    }
    struct Leave {
      ListFiles& files;
      ~Leave() { files.reading_.pop_back(); }
    } leave{*this};
    std::size_t number = 0;
    try {
      file->ForEachLine([&](std::string_view line) { take(line, ++number); }, between_blocks_);
    } catch (const IoError& failure) {
      if (failure.file() != name) throw;  // a file this one names: named already
      throw Named(failure, included_from);
    }
    return true;
  }

  // Where a statement stands, for included_from and notes: "FILE line N".
  static std::string Where(std::string_view file, std::size_t number);

 private:
  struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileId&) const = default;
  };
  // Takes the file in as being read; false when it was read before (or, with
  // Loop::kAddsNothing, is being read). IoError (unnamed) for a loop or too deep a chain.
  bool Enter(const std::string& name, Loop loop);
  static IoError Named(const IoError& failure, std::string_view included_from);

  const std::function<void()>& between_blocks_;
  std::vector<FileId> reading_;  // the files being read, the outermost first
  std::vector<FileId> read_;     // every file read so far (or being read)
};

// The name of a file that another file names: as it is when it begins with "/"; otherwise in
// the directory of the naming file, where that file really is when its name is a symbolic link
// (a board directory holds links to the processor's files).
std::string NamedBeside(const std::string& naming_file, std::string_view named);
// The directory NamedBeside takes names in, with its "/" ("./" for a name without one).
std::string DirectoryOf(const std::string& file);

// The readers of the forms. Each reads the named file (the list, or a file the list names)
// into the builder.
void ReadFidoconfig(const std::string& name, ListFiles& files, ListBuilder& list);
void ReadSquishCfg(const std::string& name, std::string_view included_from, ListFiles& files,
                   ListBuilder& list);
void ReadCrashMailPrefs(const std::string& name, ListFiles& files, ListBuilder& list);
// An AREAS.BBS as the log's processor reads it: SBBSecho's form with an SBBSecho log, Sorrel's
// (its first line skipped) with a Sorrel log, Squish's with any other.
void ReadAreasBbs(const std::string& name, std::string_view included_from, LogFormat log_format, ListFiles& files,
                  ListBuilder& list);
void ReadAreasIni(const std::string& name, ListFiles& files, ListBuilder& list);

}  // namespace varnex
