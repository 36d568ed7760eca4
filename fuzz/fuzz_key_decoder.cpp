// Arbitrary bytes as what a terminal sends, fed to the key decoder whole and cut into pieces
// (the first byte chooses their size), with a timeout at the end: the same keys either way, and
// nothing left pending after the timeout.

#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "terminal/key_decoder.h"

namespace {

std::vector<varnex::Key> Decode(std::string_view bytes, std::size_t piece) {
  varnex::KeyDecoder decoder;
  std::vector<varnex::Key> keys;
  for (std::size_t at = 0; at < bytes.size(); at += piece) decoder.Feed(bytes.substr(at, piece), keys);
  decoder.Timeout(keys);
  varnex::fuzzing::Check(!decoder.pending(), "nothing pending after the timeout");
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t piece = 1 + data[0] % 7;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::vector<varnex::Key> whole = Decode(bytes, bytes.size() + 1);
  const std::vector<varnex::Key> pieces = Decode(bytes, piece);
  varnex::fuzzing::Check(whole.size() == pieces.size(), "as many keys fed in pieces");
  for (std::size_t i = 0; i < whole.size() && i < pieces.size(); ++i)
    varnex::fuzzing::Check(whole[i].code == pieces[i].code, "the same keys fed in pieces");
  return 0;
}
