#include "files/replacement_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "files/io_error.h"
#include "files/posix_io.h"

namespace varnex {
namespace {

constexpr int kMaxLinks = 40;  // as many links as the system follows in one name
constexpr std::string_view kTempMark = ".new-";
// The longest stem of a temporary's name: room for the dot, the mark, a process number, a
// hyphen and a sequence number.
constexpr std::size_t kMaxStem = NAME_MAX - 1 - kTempMark.size() - 21;

// ---- The temporaries a terminating signal removes ----
// Fixed slots, claimed and released by ordinary code and read by a signal handler: a slot is
// read only while armed, and only its fields are touched then.
constexpr int kSlots = 16;
enum SlotState : int { kFree = 0, kFilling = 1, kArmed = 2 };
struct Slot {
  std::atomic<int> state{kFree};
  int dir = -1;
  char name[NAME_MAX + 1] = {};
};
Slot slots[kSlots];
static_assert(std::atomic<int>::is_always_lock_free, "read in a signal handler");

int ClaimSlot(int dir, const std::string& name) {
  for (int i = 0; i < kSlots; ++i) {
    int expected = kFree;
    if (!slots[i].state.compare_exchange_strong(expected, kFilling)) continue;
    slots[i].dir = dir;
    std::memcpy(slots[i].name, name.c_str(), name.size() + 1);
    slots[i].state.store(kArmed);
    return i;
  }
  return -1;  // too many at once: a killed process leaves this one for the next to remove
}

void ReleaseSlot(int slot) {
  if (slot >= 0) slots[slot].state.store(kFree);
}

// Holds back every signal (the handlers of those that end the process remove the registered
// temporaries) for as long as it lives; they arrive when it goes.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, &previous_);
  }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;
  ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

 private:
  sigset_t previous_;
};

// ---- Names ----

std::string Stem(std::string_view base) { return "." + std::string(base.substr(0, kMaxStem)) + std::string(kTempMark); }

// The process number in a temporary's name made from stem, or 0 when the name is not one.
pid_t OwnerOf(std::string_view name, std::string_view stem) {
  if (!name.starts_with(stem)) return 0;
  name.remove_prefix(stem.size());
  const std::size_t hyphen = name.find('-');
  if (hyphen == 0 || hyphen == std::string_view::npos || hyphen + 1 == name.size()) return 0;
  long long pid = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (i == hyphen) continue;
    if (c < '0' || c > '9') return 0;
    if (i < hyphen) {
      pid = pid * 10 + (c - '0');
      if (pid > INT_MAX) return 0;
    }
  }
  return static_cast<pid_t>(pid);
}

// The target after following symbolic links in its last component; IoError for a loop.
std::string FollowLinks(const std::string& name) {
  std::string path = name;
  for (int hops = 0;; ++hops) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    if (hops == kMaxLinks) throw IoError(ELOOP, name);
    std::vector<char> buffer(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (length < 0) throw IoError(errno, name);
    const std::string link(buffer.data(), static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    if (link.starts_with('/') || slash == std::string::npos) path = link;
    else path = path.substr(0, slash + 1) + link;
  }
}

struct Location {
  std::string path;  // the target after its links
  std::string dir;   // its directory
  std::string base;  // its name in there
};

Location Locate(const std::string& name) {
  Location where;
  where.path = FollowLinks(name);
  const std::size_t slash = where.path.rfind('/');
  where.dir = slash == std::string::npos ? "." : slash == 0 ? "/" : where.path.substr(0, slash);
  where.base = slash == std::string::npos ? where.path : where.path.substr(slash + 1);
  // A name that ends in a slash, "." or ".." names a directory, not a file to replace.
  if (where.base.empty() || where.base == "." || where.base == "..") throw IoError(EISDIR, name);
  return where;
}

void RemoveStaleIn(int dir, std::string_view base) {
  const int listing = ::dup(dir);
  if (listing < 0) return;
  std::unique_ptr<DIR, int (*)(DIR*)> entries(::fdopendir(listing), ::closedir);
  if (!entries) {
    ::close(listing);
    return;
  }
  const std::string stem = Stem(base);
  const pid_t self = ::getpid();
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(entries.get())) {
    const pid_t owner = OwnerOf(entry->d_name, stem);
    // Ours are all in use (one left by an ended process of our number waits for the next
    // process); another process's that still runs is its own.
    if (owner <= 0 || owner == self) continue;
    if (::kill(owner, 0) == 0 || errno != ESRCH) continue;
    stale.emplace_back(entry->d_name);
  }
  for (const std::string& name : stale) {
    // A process of another process-number space that shares the directory holds its lock.
    UniqueFd file(::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.valid() && ::flock(file.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) continue;
    ::unlinkat(dir, name.c_str(), 0);
  }
}

bool Ignorable(int error) {
  // What the file system or our privileges do not allow is left out, as a set-ID bit is.
  return error == ENOTSUP || error == EOPNOTSUPP || error == EPERM || error == EACCES || error == ENODATA;
}

// Gives the file fd the extended attributes (access control lists, capabilities, labels) of
// the file at path; false with errno set on a failure that is not ignorable.
bool CopyExtendedAttributes(const std::string& path, int fd) {
  std::vector<char> names;
  for (;;) {
    const ssize_t size = ::llistxattr(path.c_str(), nullptr, 0);
    if (size < 0) return Ignorable(errno);
    if (size == 0) return true;
    names.resize(static_cast<std::size_t>(size));
    const ssize_t got = ::llistxattr(path.c_str(), names.data(), names.size());
    if (got >= 0) {
      names.resize(static_cast<std::size_t>(got));
      break;
    }
    if (errno != ERANGE) return Ignorable(errno);  // ERANGE: it grew since; ask again
  }
  std::vector<char> value;
  for (std::size_t at = 0; at < names.size(); at += std::strlen(names.data() + at) + 1) {
    const char* name = names.data() + at;
    ssize_t got = -1;
    do {
      const ssize_t size = ::lgetxattr(path.c_str(), name, nullptr, 0);
      if (size < 0) break;
      value.resize(static_cast<std::size_t>(size));
      got = ::lgetxattr(path.c_str(), name, value.data(), value.size());
    } while (got < 0 && errno == ERANGE);
    if (got < 0) {
      if (Ignorable(errno)) continue;
      return false;
    }
    if (::fsetxattr(fd, name, value.data(), static_cast<std::size_t>(got), 0) != 0 && !Ignorable(errno)) return false;
  }
  return true;
}

}  // namespace

ReplacementFile::ReplacementFile(std::string_view target) : name_(target) {
  const Location where = Locate(name_);
  path_ = where.path;
  base_name_ = where.base;

  struct stat st;
  if (::lstat(path_.c_str(), &st) == 0) {
    if (const int error = NotRegularFileError(st.st_mode)) throw IoError(error, name_);
    // The rename needs only the directory's permission; the file's own is asked for, as
    // writing into it would.
    if (::faccessat(AT_FDCWD, path_.c_str(), W_OK, AT_EACCESS) != 0) throw IoError(errno, name_);
    target_existed_ = true;
  } else if (errno != ENOENT) {
    throw IoError(errno, name_);
  }

  dir_ = UniqueFd(::open(where.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir_.valid()) throw IoError(errno, name_);
  RemoveStaleIn(dir_.get(), base_name_);

  // A file made afresh gets the bits the system gives a new file (0666 less the umask, or a
  // default access list); one that replaces a file starts private and gets that file's bits.
  const mode_t mode = target_existed_ ? S_IRUSR | S_IWUSR : 0666;
  static std::atomic<unsigned> sequence{0};
  const std::string stem = Stem(base_name_);
  // A signal that ends the process removes the temporaries it finds registered; one that came
  // between the creation and the registration would leave this one behind.
  const SignalsHeld held;
  for (;;) {
    temp_name_ = stem + std::to_string(::getpid()) + "-" + std::to_string(sequence++);
    file_ = UniqueFd(::openat(dir_.get(), temp_name_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (file_.valid()) break;
    // A name of our process number left by an ended process: the next number.
    if (errno != EEXIST) throw IoError(errno, name_);
  }
  // The lock tells a process of another process-number space that this one is in use; a file
  // system without locks goes without.
  ::flock(file_.get(), LOCK_EX | LOCK_NB);
  registration_ = ClaimSlot(dir_.get(), temp_name_);
}

ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept
    : name_(std::move(other.name_)),
      path_(std::move(other.path_)),
      base_name_(std::move(other.base_name_)),
      temp_name_(std::move(other.temp_name_)),
      dir_(std::move(other.dir_)),
      file_(std::move(other.file_)),
      target_existed_(other.target_existed_),
      registration_(std::exchange(other.registration_, -1)) {}

ReplacementFile::~ReplacementFile() { Abandon(); }

void ReplacementFile::Write(std::string_view bytes) {
  if (!file_.valid()) throw IoError(EBADF, name_);
  if (!WriteFully(file_.get(), bytes)) throw IoError(errno, name_);
}

void ReplacementFile::Abandon() {
  if (!file_.valid()) return;
  file_.Reset();
  ::unlinkat(dir_.get(), temp_name_.c_str(), 0);
  ReleaseSlot(std::exchange(registration_, -1));
}

void ReplacementFile::Commit() {
  const int fd = file_.get();
  if (fd < 0) throw IoError(EBADF, name_);
  auto fail = [this](int error) {
    Abandon();
    throw IoError(error, name_);
  };
  struct stat st;
  if (::lstat(path_.c_str(), &st) == 0) {
    if (const int error = NotRegularFileError(st.st_mode)) fail(error);
    // The owner first, where the caller may give it: a change of owner clears the set-user-ID
    // and set-group-ID bits, which the permission bits then bring back. Where the owner or the
    // group cannot be kept, the new file is the caller's and that set-ID bit is dropped, as a
    // write by someone else than the owner would drop it.
    mode_t mode = st.st_mode & 07777;
    if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
      mode &= ~static_cast<mode_t>(S_ISUID);
      if (::fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0) mode &= ~static_cast<mode_t>(S_ISGID);
    }
    if (::fchmod(fd, mode) != 0) fail(errno);
    // After the owner: a change of owner would clear a file capability again.
    if (!CopyExtendedAttributes(path_, fd)) fail(errno);
  } else if (errno != ENOENT) {
    fail(errno);
  }
  if (::fsync(fd) != 0) fail(errno);
  // A file system may report a failed write only when the file is closed.
  if (file_.Reset() != 0) {
    const int error = errno;
    ::unlinkat(dir_.get(), temp_name_.c_str(), 0);
    ReleaseSlot(std::exchange(registration_, -1));
    throw IoError(error, name_);
  }
  if (::renameat(dir_.get(), temp_name_.c_str(), dir_.get(), base_name_.c_str()) != 0) {
    const int error = errno;
    ::unlinkat(dir_.get(), temp_name_.c_str(), 0);
    ReleaseSlot(std::exchange(registration_, -1));
    throw IoError(error, name_);
  }
  ReleaseSlot(std::exchange(registration_, -1));
  // The rename made durable; a file system that cannot sync a directory has done it all the
  // same.
  ::fsync(dir_.get());
}

void RemoveUnfinishedReplacements() {
  const int saved_errno = errno;
  for (Slot& slot : slots) {
    if (slot.state.load() != kArmed) continue;
    ::unlinkat(slot.dir, slot.name, 0);
    slot.state.store(kFree);
  }
  errno = saved_errno;
}

}  // namespace varnex
