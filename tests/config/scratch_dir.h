#pragma once
// Helpers of the configuration tests: whole-file reads and writes as byte vectors, and
// executable images with a configuration block inside (scratch directories: common/).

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
  ConfigBlock block;
  std::memcpy(&block, image.data() + offset, sizeof block);
  return block;
}

inline Bytes ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

inline bool Exists(const std::filesystem::path& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace varnex::testing
