// SBBSecho's areas.ini as SBBSecho reads it (SynchronetBBS/sbbs src/sbbs3/sbbsecho.c,
// read_areafile_ini, over xpdev's ini_file.c): one [TAG] section per area.

#include <glob.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "arealists/list_reading.h"
#include "text/letter_case.h"

namespace varnex {
namespace {

// A section's name: "[" after white space, up to the line's last "]", white space around it
// off; none for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = TrimSbbsechoSpace(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  line.remove_prefix(1);
  const std::size_t close = line.rfind(']');
  if (close == std::string_view::npos) return std::nullopt;
  return TrimSbbsechoSpace(line.substr(0, close));
}

// ini_file.c's booleans: "true", "yes" or "on" (letter case ignored, up to a blank, tab or
// ";"), else a number other than 0 (as strtol reads one, in any base C writes).
bool IniTrue(std::string_view value) {
  if (value.empty()) return false;
  const char first = AsciiLower(value.front());
  if (first >= 'a' && first <= 'z') {
    const std::string_view word = value.substr(0, value.find_first_of("; \t"));
    if (EqualIgnoringAsciiCase(word, "true") || EqualIgnoringAsciiCase(word, "yes") || EqualIgnoringAsciiCase(word, "on")) return true;
  }
  return std::strtol(std::string(value).c_str(), nullptr, 0) != 0;
}

// A section being read: its tag and the keys that matter.
struct Section {
  std::string tag;
  bool keys = true;  // its key lines go on (a line that begins with "[" ends them)
  std::optional<std::string> pass_through, sub;
};

class AreasIniReader {
 public:
  AreasIniReader(ListFiles& files, ListBuilder& list) : files_(files), list_(list) {}

  void Read(const std::string& name, std::string_view included_from) {
    files_.Read(name, included_from, Loop::kAddsNothing,
                [&](std::string_view line, std::size_t number) { Take(name, number, line); });
  }

  // The last section's area.
  void Finish() { EndSection(); }

 private:
  void Take(const std::string& file, std::size_t number, std::string_view line) {
    if (ended_) return;
    if (line.size() >= 9 && EqualIgnoringAsciiCase(line.substr(0, 9), "!include ")) {
      Include(file, number, TrimSbbsechoSpace(line.substr(9)));
      return;
    }
    if (!line.empty() && line.front() == '!' && EqualIgnoringAsciiCase(TrimSbbsechoSpace(line), "!eof")) {
      ended_ = true;  // nothing after it counts, in this file or another
      return;
    }
    if (const std::optional<std::string_view> name = SectionName(line)) {
      EndSection();
      section_.emplace();
      section_->tag = *name;
      return;
    }
    if (!section_ || !section_->keys) return;
    const std::string_view text = TrimSbbsechoSpace(line);
    if (text.empty() || text.front() == ';') return;
    if (text.front() == '[') {
      section_->keys = false;
      return;
    }
    // KEY = VALUE, or KEY : VALUE, whichever sign comes first.
    const std::size_t equals = text.find('='), colon = text.find(':');
    const bool by_colon = colon != std::string_view::npos && (equals == std::string_view::npos || colon < equals);
    const std::size_t sign = by_colon ? colon : equals;
    if (sign == std::string_view::npos) return;
    const std::string_view key = TrimSbbsechoSpace(text.substr(0, sign));
    std::string_view value = TrimSbbsechoSpace(text.substr(sign + 1));
    if (by_colon && !value.empty() && value.front() == '"') {
      value.remove_prefix(1);
      value = value.substr(0, value.rfind('"'));
    }
    // A key given twice counts where it stands first.
    if (EqualIgnoringAsciiCase(key, "pass-through") && !section_->pass_through) section_->pass_through = value;
    if (EqualIgnoringAsciiCase(key, "sub") && !section_->sub) section_->sub = value;
  }

  // "!include PATTERN": the files it matches (a name with no wildcard is the file of that
  // name) are read in its place, each once. SBBSecho leaves out a file it cannot read: so
  // does VARNEX, saying so.
  void Include(const std::string& file, std::size_t number, std::string_view pattern) {
    const std::string where = ListFiles::Where(file, number);
    const std::string named = NamedBeside(file, pattern);
    std::vector<std::string> matches;
    if (named.find_first_of("*?[") == std::string::npos) {
      matches.push_back(named);
    } else {
      glob_t found{};
      if (::glob(named.c_str(), GLOB_MARK, nullptr, &found) == 0) {
        for (std::size_t i = 0; i < found.gl_pathc; ++i) {
          const std::string match = found.gl_pathv[i];
          if (!match.empty() && match.back() != '/') matches.push_back(match);
        }
      }
      ::globfree(&found);
    }
    if (matches.empty()) list_.AddNote("Left out of " + where + ": no file matches " + named);
    for (const std::string& match : matches) {
      try {
        Read(match, where);
      } catch (const IoError& failure) {
        list_.AddNote("Left out of " + where + ": " + match + " cannot be read (" + std::strerror(failure.code()) + ")");
      }
    }
  }

  // SBBSecho's area: passthrough when "pass-through" is true, or when the section names no
  // sub-board (as SBBSecho takes a code it does not know).
  void EndSection() {
    if (!section_) return;
    const bool passthrough = IniTrue(section_->pass_through.value_or("")) || section_->sub.value_or("").empty();
    list_.AddArea(section_->tag, passthrough, SecondDefinition::kIgnored);
    section_.reset();
  }

  ListFiles& files_;
  ListBuilder& list_;
  std::optional<Section> section_;
  bool ended_ = false;
};

}  // namespace

void ReadAreasIni(const std::string& name, ListFiles& files, ListBuilder& list) {
  AreasIniReader reader(files, list);
  reader.Read(name, {});
  reader.Finish();
}

}  // namespace varnex
