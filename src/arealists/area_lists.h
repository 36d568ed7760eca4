#pragma once
// The area lists of the mail processors other than Sorrel, found by their content: fidoconfig
// (hpt), squish.cfg, CrashMail II's prefs, SBBSecho's areas.ini and AREAS.BBS, each read as
// its processor reads it (AREAS.BBS in the form of the log's processor). Lines end at LF, CR
// LF or CR; keywords are compared ignoring letter case.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "figures/area_table.h"
#include "logformats/log_format.h"
#include "logformats/processor_lines.h"

namespace varnex {

enum class AreaListForm : std::uint8_t { kAreasBbs, kFidoconfig, kSquishCfg, kCrashMailPrefs, kAreasIni };

// The form's short name, as the report's areas line gives it: "AREAS.BBS", "fidoconfig",
// "squish.cfg", "prefs", "areas.ini".
std::string_view AreaListFormName(AreaListForm form);

// The most netmail areas' tags a list gives the readers (each area line of the log is
// compared with them).
inline constexpr std::size_t kMaxNetmailTags = 64;

struct AreaList {
  AreaListForm form = AreaListForm::kAreasBbs;
  // The definitions in file order (included files in place), the first AreaTable::kMaxAreas
  // of them: a table holds no more, and a list of any length reads in bounded memory.
  std::vector<AreaDefinition> areas;
  std::int64_t defined = 0;    // every definition, also those past the ones kept
  ProcessorSettings settings;  // the netmail tags the list names (at most kMaxNetmailTags), else "NETMAIL"
  // What the reading left out, one line of the run's output each, in the order met: "Left
  // out of /srv/ftn/config line 12: a `command` is not run".
  std::vector<std::string> notes;
};

// The first lines of the named file (resolved ignoring letter case), each ended by an LF, up
// to 256 KiB: the text a list's form is told from. IoError when it cannot be opened or read.
std::string ReadAreaListHead(std::string_view name);

// The form of a list from its head (ReadAreaListHead); the log's processor decides between
// fidoconfig and squish.cfg where the text leaves it open.
AreaListForm DetectAreaListForm(std::string_view head, LogFormat log_format);

// The form of a list from its head alone, for a log whose own lines do not tell its processor:
// none when the text leaves it open between fidoconfig and squish.cfg (only statements both
// have, with no option spelled as only one of them spells it). An AREAS.BBS names no
// processor; the other forms name theirs.
std::optional<AreaListForm> DetectAreaListFormAlone(std::string_view head);

// Reads the list named (resolved ignoring letter case, as every file name). IoError when it (or
// a file it includes) cannot be opened or read, or includes itself in a loop; a failure of an
// included file names it and the file and line that include it ("/etc/ftn/areas (included
// from /etc/ftn/config line 3)"). between_blocks() is called after each block of a file is
// read (where a caller looks for a pending Ctrl-Break).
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
  std::vector<std::string> notes;  // lines of the list left out, one line each for the run to show
};

// The areas file as the log's format takes it: Sorrel's AREAS.BBS into the table's 100 slots
// (ReadSorrelAreasFile), or a processor's list, its form found from its content, whose areas
// the table then holds (ReadAreaList, DefineAreas). IoError as those say.
AreasFile ReadAreas(std::string_view name, const ProcessorFormat& format, AreaTable& table,
                    const std::function<void()>& between_blocks = [] {});

// The processor whose list the areas file is, by its form, for a log whose lines decide
// nothing: fidoconfig hpt, squish.cfg Squish, the prefs CrashMail II, areas.ini SBBSecho; a
// list of only the statements fidoconfig and squish.cfg share is read as fidoconfig, as it is
// with any log but Squish's. An AREAS.BBS (Sorrel's, or any processor's), or a file that cannot
// be read, names none.
std::optional<LogFormat> ProcessorOfAreasFile(std::string_view name);

}  // namespace varnex
