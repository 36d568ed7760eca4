#include "vxview/replacement_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "files/io_error.h"

namespace varnex {
namespace {

// The permission bits a new file gets from open(2) with 0666 under the process's umask.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

ReplacementOutputFile::ReplacementOutputFile(std::string target) : target_(std::move(target)) {
  const std::size_t slash = target_.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  std::string pattern = dir + "." + base + ".XXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) throw IoError(errno, target_);
  fd_ = UniqueFd(fd);
  temporary_ = pattern;
  // The replaced file keeps its permission bits; a new one gets those of any new file.
  struct stat existing {};
  const mode_t mode = ::stat(target_.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : NewFileMode();
  if (::fchmod(fd_.get(), mode) != 0) {
    const int code = errno;
    ::unlink(temporary_.c_str());
    throw IoError(code, target_);
  }
}

ReplacementOutputFile::~ReplacementOutputFile() {
  if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
}

void ReplacementOutputFile::Commit() {
  if (::fsync(fd_.get()) != 0) throw IoError(errno, target_);
  if (fd_.Reset() != 0) throw IoError(errno, target_);
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) throw IoError(errno, target_);
  committed_ = true;
}

}  // namespace varnex
