#pragma once
// A file replaced whole or not at all. The new contents are written to a temporary file beside
// the target, in the target's directory; Commit makes them durable (fsync), gives them the
// target's permission bits, owner and extended attributes where the process may set them,
// renames the temporary over the target and makes the rename durable (fsync of the
// directory). Until then the target stays exactly as it was, and a replacement that goes
// without Commit removes its temporary. A process that is killed leaves its temporary behind;
// the next replacement of the same target removes it (those of processes still running
// stay).
//
// A target that is a symbolic link is replaced where the link points (also when that file does
// not exist yet); the link stays as it is. The temporary is created exclusively and never
// through a link.
//
// The temporary's name is derived from the target's: ".NAME.new-PID-N" (NAME shortened where
// the whole would be longer than a file name may be), so that a later process can tell whose
// it was. Its creator holds an exclusive lock on it while it lives.

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "files/unique_fd.h"

namespace varnex {

class ReplacementFile {
 public:
  // Creates the temporary for the named target (used as given: resolve its letter case first)
  // and removes those of the target that processes now ended left behind. IoError (errno and
  // the name as given) when the target exists and is not a regular file (EISDIR for a
  // directory, EINVAL for anything else), when it exists and the caller may not write it,
  // or when its directory takes no new file.
  explicit ReplacementFile(std::string_view target);
  ~ReplacementFile();  // without Commit: the temporary is removed
  ReplacementFile(ReplacementFile&& other) noexcept;
  ReplacementFile& operator=(ReplacementFile&&) = delete;
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // The temporary, open for reading and writing; -1 once committed or abandoned.
  int fd() const { return file_.get(); }
  // The directory that holds the target and the temporary.
  int directory() const { return dir_.get(); }
  // The target's name inside directory(): after following a symbolic link.
  const std::string& base_name() const { return base_name_; }
  const std::string& temporary_name() const { return temp_name_; }
  // The target as named by the caller, for reports.
  const std::string& name() const { return name_; }

  // Appends the bytes at the temporary's offset; IoError on failure (a full disk: ENOSPC).
  void Write(std::string_view bytes);

  // Replaces the target with the temporary, as described above. IoError on failure: then the
  // temporary is removed and the target is as it was. Afterwards fd() is -1.
  void Commit();

  // Removes the temporary now; the target stays. Nothing happens when there is none.
  void Abandon();

 private:
  std::string name_;
  std::string path_;       // the target after following links, for queries by name
  std::string base_name_;  // its last component
  std::string temp_name_;
  UniqueFd dir_;
  UniqueFd file_;
  bool target_existed_ = false;  // the temporary was made with the target's bits in mind
  int registration_ = -1;     // the slot that lets a terminating signal remove the temporary
};

// Removes the temporaries of every replacement of this process that is not committed yet.
// Safe in a signal handler: what ends the process by a signal calls it.
void RemoveUnfinishedReplacements();

}  // namespace varnex
