#pragma once
// Helpers of the configuration tests: executable images with a configuration block inside, as
// byte vectors.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/scratch_dir.h"
#include "config/config_block.h"

namespace varnex::testing {

using Bytes = std::vector<std::uint8_t>;

// The block's 10-byte signature: the length byte 9 and the marker.
inline Bytes SignatureBytes() {
  const std::string signature = std::string(1, '\x09') + "VARNEX" + "v10";
  return Bytes(signature.begin(), signature.end());
}

// A filler that is full of near misses of the signature: its first nine bytes over and over,
// followed by a byte that breaks the match.
inline Bytes Filler(std::size_t size) {
  Bytes near = SignatureBytes();
  near.back() = '_';
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = near[i % near.size()];
  return bytes;
}

inline Bytes BlockBytes(const ConfigBlock& block) {
  const auto* begin = reinterpret_cast<const std::uint8_t*>(&block);
  return Bytes(begin, begin + sizeof(ConfigBlock));
}

inline void Put(Bytes& image, std::size_t offset, const Bytes& part) {
  std::memcpy(image.data() + offset, part.data(), part.size());
}

inline ConfigBlock BlockAt(const Bytes& image, std::size_t offset) {
  if (offset > image.size() || image.size() - offset < sizeof(ConfigBlock)) {
    throw std::out_of_range("no whole block at " + std::to_string(offset));
  }
  ConfigBlock block;
  std::memcpy(&block, image.data() + offset, sizeof block);
  return block;
}

// Whole files as byte vectors, through the shared whole-file helpers.
inline Bytes ReadBytes(const std::filesystem::path& path) {
  const std::string bytes = ReadFile(path);
  return Bytes(bytes.begin(), bytes.end());
}

inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
  WriteFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// True for any directory entry, a dangling symbolic link included.
inline bool Exists(const std::filesystem::path& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// True when the directory holds a replacement of the named file: ".NAME.new-" and a number.
inline bool ReplacementLeft(const std::filesystem::path& dir, std::string_view name) {
  const std::string stem = "." + std::string(name) + ".new-";
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().filename().string().starts_with(stem)) return true;
  }
  return false;
}

// The time the file system in dir stamps a file changed now. A file's stamp comes from the
// kernel's coarse clock, which near a second boundary may already show the next second while
// time() does not: a stamp is bounded by this clock read before and after, never by time().
inline timespec FileSystemNow(const std::filesystem::path& dir) {
  const std::filesystem::path probe = dir / ".clock-probe";
  WriteFile(probe, "now");
  struct stat st {};
  const int got = ::stat(probe.c_str(), &st);
  std::filesystem::remove(probe);
  if (got != 0) throw std::runtime_error("cannot stamp a file in " + dir.string());
  return st.st_mtim;
}

inline bool NotLater(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec <= b.tv_nsec);
}

}  // namespace varnex::testing
