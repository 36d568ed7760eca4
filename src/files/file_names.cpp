#include "files/file_names.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <vector>

#include "files/posix_io.h"
#include "text/letter_case.h"

namespace varnex {
namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The entries of directory dir whose names match component apart from letter case, in byte
// order, so that the choice does not depend on the directory's order.
std::vector<std::string> MatchesInDirectory(const std::string& dir, std::string_view component) {
  std::vector<std::string> matches;
  std::unique_ptr<DIR, int (*)(DIR*)> handle(::opendir(dir.empty() ? "." : dir.c_str()), ::closedir);
  if (!handle) return matches;
  while (const dirent* entry = ::readdir(handle.get())) {
    if (EqualIgnoringAsciiCase(entry->d_name, component)) matches.emplace_back(entry->d_name);
  }
  std::sort(matches.begin(), matches.end());
  return matches;
}

// A name cut at its slashes: the root's slash, when it has one, and the pieces between (empty
// ones included, for doubled and trailing slashes).
struct SplitName {
  bool from_root = false;
  std::vector<std::string_view> components;
};

SplitName Split(std::string_view name) {
  SplitName split;
  if (!name.empty() && name.front() == '/') {
    split.from_root = true;
    name.remove_prefix(1);
  }
  for (;;) {
    const std::size_t slash = name.find('/');
    split.components.push_back(name.substr(0, slash));
    if (slash == std::string_view::npos) break;
    name.remove_prefix(slash + 1);
  }
  return split;
}

// Components that are taken as they stand: nothing to match in letter case.
bool Verbatim(std::string_view component) { return component.empty() || component == "." || component == ".."; }

std::string Joined(const std::string& prefix, std::string_view component, bool last) {
  std::string path = prefix + std::string(component);
  if (!last) path += '/';
  return path;
}

// The spellings of one component below prefix that exist, in the order they are tried: the
// component as given, then the other entries matching it apart from letter case.
std::vector<std::string> Spellings(const std::string& prefix, std::string_view component) {
  std::vector<std::string> spellings;
  const std::string given(component);
  if (Exists(prefix + given)) spellings.push_back(given);
  for (std::string& match : MatchesInDirectory(prefix, component)) {
    if (match != given) spellings.push_back(std::move(match));
  }
  return spellings;
}

// The first way through the components from index i on below prefix on which every component
// names an existing entry; none when there is no such way.
std::optional<std::string> Through(const std::string& prefix, const std::vector<std::string_view>& components,
                                   std::size_t i) {
  if (i == components.size()) return prefix;
  const bool last = i + 1 == components.size();
  if (Verbatim(components[i])) return Through(Joined(prefix, components[i], last), components, i + 1);
  for (const std::string& spelling : Spellings(prefix, components[i])) {
    if (std::optional<std::string> found = Through(Joined(prefix, spelling, last), components, i + 1)) return found;
  }
  return std::nullopt;
}

// For a name that leads to no existing entry: each component in its first existing spelling
// as long as there is one, the rest as given.
std::string AsFarAsItGoes(std::string prefix, const std::vector<std::string_view>& components) {
  for (std::size_t i = 0; i < components.size(); ++i) {
    const bool last = i + 1 == components.size();
    if (Verbatim(components[i])) {
      prefix = Joined(prefix, components[i], last);
      continue;
    }
    const std::vector<std::string> spellings = Spellings(prefix, components[i]);
    if (spellings.empty()) {
      for (; i < components.size(); ++i) prefix = Joined(prefix, components[i], i + 1 == components.size());
      break;
    }
    prefix = Joined(prefix, spellings.front(), last);
  }
  return prefix;
}

}  // namespace

std::string ResolveName(std::string_view name) {
  std::string given(name);
  if (given.empty() || Exists(given)) return given;
  const SplitName split = Split(name);
  const std::string root = split.from_root ? "/" : "";
  if (std::optional<std::string> found = Through(root, split.components, 0)) return *found;
  return AsFarAsItGoes(root, split.components);
}

std::string ResolvedPath(std::string_view name) {
  std::string resolved = ResolveName(name);
  if (!resolved.empty() && resolved.front() == '/') return resolved;
  std::string path;
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return resolved;  // no way to name the directory: the name alone
    buffer.resize(buffer.size() * 2);
  }
  path = buffer.data();
  if (path.back() != '/') path += '/';
  // "./SR.LOG" reads better as "SR.LOG" behind the directory.
  std::string_view rest(resolved);
  while (rest.starts_with("./")) rest.remove_prefix(2);
  return path + std::string(rest);
}

IoError WithResolvedPath(const IoError& failure) {
  if (failure.file() == kStandardOutputName || failure.file() == kStandardInputName) return failure;
  return IoError(failure.code(), ResolvedPath(failure.file()));
}

int FileLookUpError(std::string_view name) {
  if (name.empty()) return ENOENT;
  struct stat st;
  if (::stat(ResolveName(name).c_str(), &st) != 0) return errno;
  // A pipe, a device or a socket is no file to read a report from: it could wait for ever.
  return NotRegularFileError(st.st_mode);
}

bool FileExists(std::string_view name) { return FileLookUpError(name) == 0; }

}  // namespace varnex
