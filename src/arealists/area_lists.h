#pragma once
// The area lists of the mail processors other than Sorrel, found by their content: fidoconfig
// (hpt), squish.cfg, CrashMail II's prefs, and AREAS.BBS. Lines end at LF, CR LF or CR;
// keywords are compared ignoring letter case; blanks and tabs separate words.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "figures/area_table.h"
#include "logformats/log_format.h"
#include "logformats/processor_lines.h"

namespace varnex {

enum class AreaListForm { kAreasBbs, kFidoconfig, kSquishCfg, kCrashMailPrefs };

// The form's name as the report names the list it read: "AREAS.BBS", "fidoconfig",
// "squish.cfg", "prefs".
std::string_view AreaListName(AreaListForm form);


struct AreaList {
  AreaListForm form = AreaListForm::kAreasBbs;
  // The definitions in file order (included files in place), the first AreaTable::kMaxAreas
  // of them: a table holds no more, and a list of any length reads in bounded memory.
  std::vector<AreaDefinition> areas;
  std::int64_t defined = 0;    // every definition, also those past the ones kept
  ProcessorSettings settings;  // the netmail tags the list names (at most kMaxNetmailTags), else "NETMAIL"
};

// The most netmail areas' tags a list gives the readers (each area line of the log is
// compared with them).
inline constexpr std::size_t kMaxNetmailTags = 64;

// The form of a list from its text (its first bytes); the log's processor decides between
// forms the text leaves open.
AreaListForm DetectAreaListForm(std::string_view head, LogFormat log_format);

// Reads the list named (resolved ignoring letter case, as every file name). IoError when it (or
// a file it includes) cannot be opened or read, or includes itself in a loop (naming that
// file). between_blocks() is called after each block of a file is read (where a caller looks
// for a pending Ctrl-Break).
AreaList ReadAreaList(std::string_view name, LogFormat log_format,
                      const std::function<void()>& between_blocks = [] {});

// Reads Sorrel's areas file into the table's 100 slots: the first line is skipped, ";" lines
// and empty lines too; an area line's tag is its second word, marked when the line begins with
// "P". area_count counts every area line, also those past the last slot. IoError when the
// file cannot be opened or read. between_blocks() is called after each block of the file (but
// the first) is read, where the caller may look for a pending Ctrl-Break and end the reading
// by throwing, as the log's scan does.
void ReadSorrelAreasFile(std::string_view name, AreaTable& table,
                         const std::function<void()>& between_blocks = [] {});

// What the run takes from its areas file besides the areas.
struct AreasFile {
  AreaListForm form = AreaListForm::kAreasBbs;
  ProcessorSettings settings;
};

// The areas file as the log's format takes it: Sorrel's AREAS.BBS into the table's 100 slots
// (ReadSorrelAreasFile), or a processor's list, its form found from its content, whose areas
// the table then holds (ReadAreaList, DefineAreas: the first AreaTable::kMaxAreas; the area
// count counts every definition). IoError as those say.
AreasFile ReadAreas(std::string_view name, const ProcessorFormat& format, AreaTable& table,
                    const std::function<void()>& between_blocks = [] {});

}  // namespace varnex
