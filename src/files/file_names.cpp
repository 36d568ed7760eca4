#include "files/file_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace varnex {
namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
           return lower(x) == lower(y);
         });
}

// The entry of directory dir whose name matches component apart from letter case; the first
// in byte order when several do, so that the choice does not depend on the directory's order.
std::string MatchInDirectory(const std::string& dir, std::string_view component) {
  std::unique_ptr<DIR, int (*)(DIR*)> handle(::opendir(dir.empty() ? "." : dir.c_str()), ::closedir);
  if (!handle) return {};
  std::vector<std::string> matches;
  while (const dirent* entry = ::readdir(handle.get())) {
    if (SameIgnoringAsciiCase(entry->d_name, component)) matches.emplace_back(entry->d_name);
  }
  if (matches.empty()) return {};
  return *std::min_element(matches.begin(), matches.end());
}

}  // namespace

std::string ResolveName(std::string_view name) {
  std::string given(name);
  if (given.empty() || Exists(given)) return given;

  std::string resolved;
  std::size_t pos = 0;
  if (given.front() == '/') {
    resolved = "/";
    pos = 1;
  }
  while (pos <= given.size()) {
    std::size_t slash = given.find('/', pos);
    if (slash == std::string::npos) slash = given.size();
    std::string_view component(given.data() + pos, slash - pos);
    std::string candidate = resolved + std::string(component);
    if (!component.empty() && component != "." && component != ".." && !Exists(candidate)) {
      std::string match = MatchInDirectory(resolved, component);
      if (match.empty()) return resolved + given.substr(pos);  // the rest stays as given
      candidate = resolved + match;
    }
    resolved = candidate;
    if (slash == given.size()) break;
    resolved += '/';
    pos = slash + 1;
  }
  return resolved;
}

bool FileExists(std::string_view name) {
  if (name.empty()) return false;
  struct stat st;
  if (::stat(ResolveName(name).c_str(), &st) != 0) return false;
  // A pipe, a device or a socket is no file to read a report from: it could wait for ever.
  return S_ISREG(st.st_mode);
}

}  // namespace varnex
