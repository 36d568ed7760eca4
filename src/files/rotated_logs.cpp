#include "files/rotated_logs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

#include "files/file_names.h"
#include "files/gzip_bytes.h"
#include "files/posix_io.h"
#include "files/unique_fd.h"
#include "text/letter_case.h"
#include "text/words.h"

namespace varnex {
namespace {

// Takes prefix (ignoring letter case) off the front of text; false when text does not begin so.
bool TakePrefix(std::string_view& text, std::string_view prefix) {
  if (text.size() < prefix.size() || !EqualIgnoringAsciiCase(text.substr(0, prefix.size()), prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

bool TakeSuffix(std::string_view& text, std::string_view suffix) {
  if (text.size() < suffix.size() || !EqualIgnoringAsciiCase(text.substr(text.size() - suffix.size()), suffix)) return false;
  text.remove_suffix(suffix.size());
  return true;
}

// The run of digits at the front of text, taken off it.
std::string_view TakeDigits(std::string_view& text) {
  std::size_t n = 0;
  while (n < text.size() && IsDigit(text[n])) ++n;
  const std::string_view digits = text.substr(0, n);
  text.remove_prefix(n);
  return digits;
}

std::uint32_t DigitsValue(std::string_view digits) {
  std::uint32_t value = 0;
  for (const char c : digits) value = value * 10 + static_cast<std::uint32_t>(c - '0');
  return value;
}

// N of L.N and stem.N.ext: digits, and nothing else. Up to 18 digits, so that it fits.
bool ReadNumber(std::string_view text, RotatedName& name) {
  const std::string_view digits = TakeDigits(text);
  if (digits.empty() || !text.empty() || digits.size() > 18) return false;
  name.number = 0;
  for (const char c : digits) name.number = name.number * 10 + static_cast<std::uint64_t>(c - '0');
  return true;
}

bool ValidDate(std::uint32_t yyyymmdd) {
  return IsValidDate(static_cast<std::int16_t>(yyyymmdd % 100), static_cast<std::int16_t>(yyyymmdd / 100 % 100),
                     static_cast<std::int16_t>(yyyymmdd / 10000));
}

// DATE: yyyymmdd[more digits][-digits], or yyyy-mm-dd[-digits], and nothing else.
bool ReadDate(std::string_view text, RotatedName& name) {
  std::string_view first = TakeDigits(text);
  if (first.size() == 4 && text.size() >= 6 && text[0] == '-' && IsDigit(text[1]) && IsDigit(text[2]) &&
      text[3] == '-' && IsDigit(text[4]) && IsDigit(text[5]) && (text.size() == 6 || !IsDigit(text[6]))) {
    name.date = DigitsValue(first) * 10000 + DigitsValue(text.substr(1, 2)) * 100 + DigitsValue(text.substr(4, 2));
    text.remove_prefix(6);
  } else if (first.size() >= 8) {
    name.date = DigitsValue(first.substr(0, 8));
    name.date_more = std::string(first.substr(8));
  } else {
    return false;
  }
  if (!ValidDate(name.date)) return false;
  if (!text.empty()) {
    if (text.front() != '-') return false;
    text.remove_prefix(1);
    const std::string_view serial = TakeDigits(text);
    if (serial.empty() || !text.empty()) return false;
    name.date_serial = std::string(serial);
  }
  return true;
}

// Digit strings compared as the numbers they are (leading zeros aside): the longer is the
// larger, at the same length the order of their bytes.
int CompareDigits(std::string_view a, std::string_view b) {
  while (a.size() > 1 && a.front() == '0') a.remove_prefix(1);
  while (b.size() > 1 && b.front() == '0') b.remove_prefix(1);
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

bool Dated(RotationForm form) { return form == RotationForm::kDated || form == RotationForm::kDatedStem; }

}  // namespace

std::optional<RotatedName> MatchRotatedName(std::string_view log_name, std::string_view entry) {
  if (log_name.empty()) return std::nullopt;
  RotatedName name;
  if (TakeSuffix(entry, ".gz")) {
    name.compression = NamedCompression::kGzip;
  } else if (TakeSuffix(entry, ".xz") || TakeSuffix(entry, ".bz2") || TakeSuffix(entry, ".zst")) {
    name.compression = NamedCompression::kOther;
  }
  // L.N and L-DATE.
  std::string_view rest = entry;
  if (TakePrefix(rest, log_name) && rest.size() > 1) {
    const char mark = rest.front();
    rest.remove_prefix(1);
    if (mark == '.' && ReadNumber(rest, name)) {
      name.form = RotationForm::kNumbered;
      return name;
    }
    if (mark == '-' && ReadDate(rest, name)) {
      name.form = RotationForm::kDated;
      return name;
    }
  }
  // stem.N.ext and stem-DATE.ext, for a log named stem.ext.
  const std::size_t dot = log_name.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == log_name.size()) return std::nullopt;
  const std::string_view stem = log_name.substr(0, dot), extension = log_name.substr(dot);
  rest = entry;
  if (!TakePrefix(rest, stem) || !TakeSuffix(rest, extension) || rest.size() < 2) return std::nullopt;
  const char mark = rest.front();
  rest.remove_prefix(1);
  if (mark == '.' && ReadNumber(rest, name)) {
    name.form = RotationForm::kNumberedStem;
    return name;
  }
  if (mark == '-' && ReadDate(rest, name)) {
    name.form = RotationForm::kDatedStem;
    return name;
  }
  return std::nullopt;
}

bool OlderByName(const RotatedName& a, const RotatedName& b) {
  if (Dated(a.form) != Dated(b.form)) return Dated(a.form);
  if (!Dated(a.form)) return a.number > b.number;
  if (a.date != b.date) return a.date < b.date;
  if (const int more = CompareDigits(a.date_more, b.date_more)) return more < 0;
  return CompareDigits(a.date_serial, b.date_serial) < 0;
}

namespace {

// An entry whose name matched, as it is looked at further.
struct Candidate {
  std::string entry;
  RotatedName name;
};

// Newest first by name; at the same rank the plain file before the compressed ones, then the
// names' bytes: an order of their own, whatever the directory's.
bool NewerFirst(const Candidate& a, const Candidate& b) {
  if (OlderByName(b.name, a.name)) return true;
  if (OlderByName(a.name, b.name)) return false;
  if (a.name.compression != b.name.compression) return a.name.compression < b.name.compression;
  return a.entry < b.entry;
}

// The same rotation: the same form and number or date, whatever the compression and case.
bool SameRotation(const RotatedName& a, const RotatedName& b) {
  return a.form == b.form && a.number == b.number && a.date == b.date && a.date_more == b.date_more &&
         a.date_serial == b.date_serial;
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The absolute path with links resolved, or none (errno set).
std::optional<std::string> RealPath(const std::string& path) {
  std::unique_ptr<char, void (*)(void*)> real(::realpath(path.c_str(), nullptr), std::free);
  if (!real) return std::nullopt;
  return std::string(real.get());
}

std::string Joined(const std::string& directory, const std::string& entry) {
  return directory == "/" ? "/" + entry : directory + "/" + entry;
}

// Opens the entry (a regular file by its status) without waiting, and reads whether its first
// two bytes are those of gzip data; the error number when that fails. st is its status as
// opened.
int ReadMagic(int dir_fd, const std::string& entry, struct stat& st, bool& gzip) {
  const UniqueFd fd(::openat(dir_fd, entry.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) return errno;
  if (::fstat(fd.get(), &st) != 0) return errno;
  if (const int error = NotRegularFileError(st.st_mode)) return error;  // changed since it was looked at
  unsigned char magic[2] = {0, 0};
  std::size_t got = 0;
  while (got < sizeof magic) {
    const ssize_t n = ::pread(fd.get(), magic + got, sizeof magic - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  gzip = got == 2 && magic[0] == GzipBytes::kMagic[0] && magic[1] == GzipBytes::kMagic[1];
  return 0;
}

}  // namespace

std::string LeftOutNote(const LeftOutFile& file) {
  std::string why;
  switch (file.reason) {
    case LeftOutReason::kCompressedOtherwise:
      why = "compressed otherwise than with gzip, not read";
      break;
    case LeftOutReason::kNotRegularFile:
      why = file.error == EISDIR ? "a directory, not a file" : "a pipe, a device or a socket, not a file";
      break;
    case LeftOutReason::kUnreadable:
      why = "cannot be read (" + std::string(std::strerror(file.error)) + ")";
      break;
    case LeftOutReason::kDuplicate:
      why = "the same file as " + file.same_as + ", read once";
      break;
    case LeftOutReason::kGzipTwin:
      why = "the same rotation as " + file.same_as + ", which is read";
      break;
  }
  return file.path + ": " + why;
}

RotatedSet FindRotatedLogs(std::string_view log_name) {
  RotatedSet set;
  if (log_name.empty()) return set;
  set.log = ResolveName(log_name);
  // Beside the file the name leads to; for a log that is not there (yet), beside where it
  // would be.
  bool live_known = false;
  struct stat live{};
  if (std::optional<std::string> real = RealPath(set.log)) {
    set.directory = DirectoryOf(*real);
    set.base = BaseOf(*real);
    live_known = ::stat(real->c_str(), &live) == 0;
  } else {
    set.base = BaseOf(set.log);
    std::optional<std::string> directory = RealPath(DirectoryOf(set.log));
    if (!directory) {
      set.directory = DirectoryOf(set.log);
      set.directory_error = errno;
      return set;
    }
    set.directory = *directory;
  }
  if (set.base.empty() || set.base == "." || set.base == "..") return set;

  const int dir_fd = ::open(set.directory.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
  if (dir_fd < 0) {
    set.directory_error = errno;
    return set;
  }
  std::unique_ptr<DIR, int (*)(DIR*)> listing(::fdopendir(dir_fd), ::closedir);
  if (!listing) {
    set.directory_error = errno;
    ::close(dir_fd);
    return set;
  }
  std::vector<Candidate> candidates;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(listing.get());
    if (entry == nullptr) {
      set.directory_error = errno;  // 0 at the end of the listing
      break;
    }
    const std::string_view name(entry->d_name);
    if (name.size() <= 2 && (name == "." || name == "..")) continue;
    if (std::optional<RotatedName> matched = MatchRotatedName(set.base, name))
      candidates.push_back({std::string(name), std::move(*matched)});
  }
  std::sort(candidates.begin(), candidates.end(), NewerFirst);

  // The files read so far by their device and inode, the live log's first.
  std::map<std::pair<dev_t, ino_t>, std::string> read;
  if (live_known) read.emplace(std::make_pair(live.st_dev, live.st_ino), set.log);
  const auto leave_out = [&](const Candidate& c, LeftOutReason reason, int error = 0, std::string same_as = {}) {
    set.left_out.push_back({Joined(set.directory, c.entry), reason, error, std::move(same_as)});
  };
  for (const Candidate& c : candidates) {
    struct stat st;
    if (::fstatat(dir_fd, c.entry.c_str(), &st, 0) != 0) {
      leave_out(c, LeftOutReason::kUnreadable, errno);
      continue;
    }
    if (const int error = NotRegularFileError(st.st_mode)) {
      leave_out(c, LeftOutReason::kNotRegularFile, error);
      continue;
    }
    if (c.name.compression == NamedCompression::kOther) {
      leave_out(c, LeftOutReason::kCompressedOtherwise);
      continue;
    }
    if (const auto same = read.find({st.st_dev, st.st_ino}); same != read.end()) {
      leave_out(c, LeftOutReason::kDuplicate, 0, same->second);
      continue;
    }
    if (c.name.compression == NamedCompression::kGzip) {
      // A plain twin, when it is read, came just before: among the last files of this rank.
      const RotatedFile* twin = nullptr;
      for (auto it = set.predecessors.rbegin(); it != set.predecessors.rend() && !twin; ++it) {
        if (OlderByName(c.name, it->name)) break;
        if (it->name.compression == NamedCompression::kNone && SameRotation(it->name, c.name)) twin = &*it;
      }
      if (twin) {
        leave_out(c, LeftOutReason::kGzipTwin, 0, twin->path);
        continue;
      }
    }
    bool gzip = false;
    if (const int error = ReadMagic(dir_fd, c.entry, st, gzip)) {
      leave_out(c, error == EISDIR || error == EINVAL ? LeftOutReason::kNotRegularFile : LeftOutReason::kUnreadable,
                error);
      continue;
    }
    RotatedFile file{Joined(set.directory, c.entry), gzip, set.predecessors.size(), c.name};
    read.emplace(std::make_pair(st.st_dev, st.st_ino), file.path);
    set.predecessors.push_back(std::move(file));
  }
  return set;
}

std::vector<std::size_t> OldestFirst(std::span<const OrderedFile> files) {
  std::vector<std::size_t> dated, undated, live;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (files[i].live) live.push_back(i);
    else if (files[i].first_session) dated.push_back(i);
    else undated.push_back(i);
  }
  // Older by name first; at the same rank the one given first.
  const auto older_by_name = [&](std::size_t a, std::size_t b) {
    return files[a].rank != files[b].rank ? files[a].rank > files[b].rank : a < b;
  };
  std::sort(undated.begin(), undated.end(), older_by_name);
  std::sort(live.begin(), live.end(), older_by_name);
  std::sort(dated.begin(), dated.end(), [&](std::size_t a, std::size_t b) {
    if (*files[a].first_session != *files[b].first_session) return *files[a].first_session < *files[b].first_session;
    return older_by_name(a, b);
  });
  // Each undated file follows the dated file of the smallest rank above its own: the nearest
  // older one by name. Those with none come first.
  std::vector<std::size_t> by_rank = dated;
  std::sort(by_rank.begin(), by_rank.end(), [&](std::size_t a, std::size_t b) {
    return files[a].rank != files[b].rank ? files[a].rank < files[b].rank : a < b;
  });
  std::multimap<std::size_t, std::size_t> after;  // dated index -> undated indices, in the order added
  std::vector<std::size_t> order;
  order.reserve(files.size());
  for (const std::size_t u : undated) {
    const auto anchor = std::upper_bound(by_rank.begin(), by_rank.end(), files[u].rank,
                                         [&](std::size_t rank, std::size_t d) { return rank < files[d].rank; });
    if (anchor == by_rank.end()) order.push_back(u);
    else after.emplace(*anchor, u);
  }
  for (const std::size_t d : dated) {
    order.push_back(d);
    const auto [first, last] = after.equal_range(d);
    for (auto it = first; it != last; ++it) order.push_back(it->second);
  }
  order.insert(order.end(), live.begin(), live.end());
  return order;
}

std::vector<RotatedFile> PredecessorsOldestFirst(const RotatedSet& set, const FirstSessionOf& first_session) {
  std::vector<OrderedFile> files;
  files.reserve(set.predecessors.size());
  for (const RotatedFile& file : set.predecessors) files.push_back({file.rank, first_session(file), false});
  std::vector<RotatedFile> ordered;
  ordered.reserve(files.size());
  for (const std::size_t i : OldestFirst(files)) ordered.push_back(set.predecessors[i]);
  return ordered;
}

}  // namespace varnex
