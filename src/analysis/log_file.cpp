/*
 * Opens a log for reading by lines, or fetches its first bytes through a short-lived reader of its
 * own.
 */
#include "analysis/log_file.h"

#include "files/io_error.h"

namespace varnex {

std::unique_ptr<TextFileReader> OpenLogFile(std::string_view name, LineEnds ends) {
  return std::make_unique<TextFileReader>(name, ends);
}

std::string ReadLogHead(std::string_view name) {
  TextFileReader reader(name);
  std::string head;
  ByteSource& source = reader.source();
  head.resize(kDetectionBytes);
  std::size_t got = 0;
  // A read may bring fewer bytes than asked for, so the next continues at got.
  while (got < head.size()) {
    const ByteRead read = source.ReadAt(got, head.data() + got, head.size() - got);
    if (read.error != 0) throw IoError(read.error, reader.name());
    if (read.bytes == 0) break;
    got += read.bytes;
  }
  // Cuts off the unfilled zero bytes when the log is shorter.
  head.resize(got);
  return head;
}

}  // namespace varnex
