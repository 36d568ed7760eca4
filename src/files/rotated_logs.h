#pragma once
// A log with its rotated predecessors, read as one log: the files that logrotate, or the mail
// processor itself, made of the log in earlier days, found beside it by their names, and put
// in the order in which they were written.
//
// Names. For the log's name L (letters compared ignoring ASCII case, as every name in VARNEX),
// and, when L is stem.ext (a stem before its last dot, and an extension), its stem and
// extension, a predecessor is named
//   L.N              logrotate's numbered rotation (hpt.log.1; N any decimal number)
//   L-DATE           logrotate's dateext (hpt.log-20261221)
//   stem.N.ext       SBBSecho's own rotation (sbbsecho.0.log the newest, ... sbbsecho.9.log),
//                    and logrotate's `extension` (hpt.1.log)
//   stem-DATE.ext    logrotate's dateext with `extension` (hpt-20261221.log)
// each also with `.gz` after it. DATE is eight digits that make a calendar date (yyyymmdd),
// maybe followed by more digits (dateformat -%Y%m%d%H: 2026122112) and maybe by `-` and digits
// (-%Y%m%d-%s: 20261221-1766300000); or yyyy-mm-dd, maybe followed by `-` and digits. Names
// with `.xz`, `.bz2` or `.zst` instead of `.gz` are recognised too, and left out (compressed
// otherwise: not read).
//
// Which files. The predecessors lie beside the file the log's name leads to: the name is
// resolved as file_names.h says, and when that is a symbolic link (the board holding a link to
// the processor's log), the directory and name of the file it leads to (realpath) are those
// looked at. Every entry of that directory is looked at once, whatever their number and order;
// only the entries whose names match are looked at further, and no descriptor stays open. Of
// those, the ones to read are regular files (after following links) that may be opened and
// read; each is reached under one name only. The others are left out, each with its reason:
//   - compressed otherwise (.xz, .bz2, .zst);
//   - not a regular file (a pipe, a device, a directory, a socket): never opened;
//   - unreadable: its status, opening or first bytes failed (a link that leads nowhere too),
//     with the error number;
//   - a duplicate: the same file (device and inode) as the live log, or as a predecessor read
//     under a newer name (a pair of links to one file: the newer name is read);
//   - a gzip twin: `X.gz` beside a plain `X` (the same rotation, once compressed and once not,
//     as a rotation cut off between compressing and removing leaves them): the plain one is
//     read (when it cannot be, the `.gz` is).
// The live log itself is never a predecessor. Whether a file holds gzip data is decided by its
// first two bytes (0x1f 0x8b), not by its name.
//
// Order by name (the name rank). A rotation numbered higher is older; an earlier DATE is older
// (the date, then the digits after it, then the number after its `-`, each compared as a
// number). L.N and stem.N.ext are ordered together by N; the dated names are taken as older
// than every numbered one (a set is rotated one way or the other: the names only matter for
// the files whose content tells no date). Equal ranks by name (HPT.LOG.1 beside hpt.log.1)
// follow the names' bytes, so that the order of the directory's listing never matters.
//
// Order by content: see OldestFirst below.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/dates.h"

namespace varnex {

// How a predecessor's name follows on from the log's.
enum class RotationForm : std::uint8_t {
  kNumbered,      // L.N
  kNumberedStem,  // stem.N.ext
  kDated,         // L-DATE
  kDatedStem,     // stem-DATE.ext
};

// What the name says of the compression (the content decides whether gzip data is read).
enum class NamedCompression : std::uint8_t {
  kNone,
  kGzip,   // .gz
  kOther,  // .xz, .bz2, .zst
};

// What a predecessor's name says of it.
struct RotatedName {
  RotationForm form = RotationForm::kNumbered;
  std::uint64_t number = 0;  // N of the numbered forms
  std::uint32_t date = 0;    // DATE of the dated forms as yyyymmdd
  std::string date_more;     // the digits after the date's eight (or after yyyy-mm-dd: none)
  std::string date_serial;   // the digits after its `-`
  NamedCompression compression = NamedCompression::kNone;
};

// Whether entry (a name without a directory) names a predecessor of the log named log_name
// (its name without a directory), and what that name says.
std::optional<RotatedName> MatchRotatedName(std::string_view log_name, std::string_view entry);

// True when a is older than b by name alone (a higher N, an earlier DATE; see above). Neither is
// older than the other when they differ only in the compression or the letter case.
bool OlderByName(const RotatedName& a, const RotatedName& b);

// A predecessor to read.
struct RotatedFile {
  std::string path;       // the directory looked in, a slash and the entry's name
  bool gzip = false;      // its first two bytes are those of gzip data
  std::size_t rank = 0;   // by name among the files to read: 0 the newest, higher is older
  RotatedName name;
};

enum class LeftOutReason : std::uint8_t {
  kCompressedOtherwise,  // .xz, .bz2, .zst
  kNotRegularFile,       // error: EISDIR for a directory, EINVAL for a pipe, a device, a socket
  kUnreadable,           // error: that of the failed status query, opening or read
  kDuplicate,            // same_as: the live log, or the predecessor read under another name
  kGzipTwin,             // same_as: the plain file of the same rotation, which is read
};

struct LeftOutFile {
  std::string path;
  LeftOutReason reason = LeftOutReason::kUnreadable;
  int error = 0;
  std::string same_as;
};

// One line that names the file left out and says why, for the run's notes:
// "/srv/bbs/hpt.log.3.xz: compressed otherwise than with gzip, not read", "...: the same file
// as /srv/bbs/hpt.log.2, read once", "...: cannot be read (Permission denied)".
std::string LeftOutNote(const LeftOutFile& file);

struct RotatedSet {
  std::string log;        // the live log's name as resolved (file_names.h)
  std::string directory;  // where the predecessors were looked for (absolute, links resolved)
  std::string base;       // the name they were matched against
  // The error number when the directory could not be listed (whole or in part); 0 otherwise.
  int directory_error = 0;
  std::vector<RotatedFile> predecessors;  // newest first by name: predecessors[i].rank == i
  std::vector<LeftOutFile> left_out;      // newest first by name
};

// The live log named log_name (a name as configured: relative to the current directory, the
// board directory, or absolute) and its predecessors.
RotatedSet FindRotatedLogs(std::string_view log_name);

// The start of a file's first dated session: a day (text/dates.h) and the second of that day.
struct SessionStart {
  DayNumber day = 0;
  std::int32_t second = 0;  // 0 .. 86399
  friend auto operator<=>(const SessionStart&, const SessionStart&) = default;
};

// One file of a set, as the order by content sees it.
struct OrderedFile {
  std::size_t rank = 0;                      // by name: higher is older
  std::optional<SessionStart> first_session;  // none when the file holds no dated session
  bool live = false;                          // the live log
};

// The files' indices, oldest first:
//   - the live log comes last, whatever its content (several marked live: by rank among them);
//   - the files with a dated session are ordered by its start; at the same start the older by
//     name comes first (then the one given first);
//   - a file without one comes right after the nearest file older than it by name that has
//     one (its lines continue what was rotated before it: the end of a run cut by rotation,
//     or nothing, an empty rotation); the files older by name than every dated file come
//     first. Several such files after one dated file (or at the start) keep their order by
//     name among themselves, the older first.
// So a set whose content agrees with its names keeps its order by name, and a file whose
// content tells nothing stays behind the nearest file older by name whose content tells one.
std::vector<std::size_t> OldestFirst(std::span<const OrderedFile> files);

// The set's predecessors oldest first by that order, each file's first dated session asked of
// first_session (which knows the log's format), once for each. The live log, read after them
// all, is not among them.
using FirstSessionOf = std::function<std::optional<SessionStart>(const RotatedFile&)>;
std::vector<RotatedFile> PredecessorsOldestFirst(const RotatedSet& set, const FirstSessionOf& first_session);

}  // namespace varnex
