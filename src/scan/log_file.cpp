#include "scan/log_file.h"

#include <vector>

#include "files/io_error.h"

namespace varnex {

std::unique_ptr<TextFileReader> OpenLogFile(std::string_view name, LineEnds ends) {
  return std::make_unique<TextFileReader>(name, ends, Gzip::kDecompress);
}

std::unique_ptr<TextFileReader> OpenLogFile(const PinnedFile& file, LineEnds ends) {
  return std::make_unique<TextFileReader>(file, ends, Gzip::kDecompress);
}

std::string ReadLogHead(const PinnedFile& file) {
  TextFileReader reader(file, LineEnds::kCr, Gzip::kDecompress);
  ByteSource& source = reader.source();
  std::string head(kDetectionBytes, '\0');
  std::size_t got = 0;
  while (got < head.size()) {
    const ByteRead read = source.ReadAt(got, head.data() + got, head.size() - got);
    if (read.error != 0) break;  // the head as far as it could be read: the scan reports the failure
    if (read.bytes == 0) break;
    got += read.bytes;
  }
  head.resize(got);
  return head;
}

std::optional<LogFormat> DecideLogFileFormat(std::string_view name) {
  TextFileReader reader(name, LineEnds::kCr, Gzip::kDecompress);
  ByteSource& source = reader.source();
  LogFormatDetector detector;
  // Pieces of the first decision point's size: a log that decides there is read no further.
  std::vector<char> piece(kDetectionBytes);
  std::uint64_t at = 0;
  while (!detector.done()) {
    const ByteRead read = source.ReadAt(at, piece.data(), piece.size());
    if (read.error != 0 || read.bytes == 0) break;  // a failure: the scan reports it
    detector.Feed(std::string_view(piece.data(), read.bytes));
    at += read.bytes;
  }
  detector.Finish();
  return detector.decided();
}

}  // namespace varnex
