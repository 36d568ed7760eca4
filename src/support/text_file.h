#pragma once
// DOS-style text files. Reading: a line ends at CR (13); an LF (10) directly after a CR is
// skipped; an LF alone does not end a line; code 26 ends the file; a line longer than 255
// characters is cut to its first 255 and the rest of it is skipped. Writing: every line ends
// with CR LF. Failures raise IoError with errno and the file's name.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace varnex {

class TextFileReader {
 public:
  static constexpr std::size_t kBlockSize = 256 * 1024;
  static constexpr std::size_t kMaxLine = 255;

  // Opens the file (name resolved ignoring letter case); IoError when it cannot be opened.
  explicit TextFileReader(std::string_view name);
  ~TextFileReader();
  TextFileReader(const TextFileReader&) = delete;
  TextFileReader& operator=(const TextFileReader&) = delete;

  // The next line, without its line end, at most 255 characters. The view stays valid until
  // the next call of ReadLine, whatever AtEnd does in between. At the end of the file it gives
  // the empty line.
  std::string_view ReadLine() {
    // The usual line lies whole inside the block with room after it: one search for its CR.
    if (!pending_lf_) {
      const char* base = block_.data();
      const char* first = base + pos_;
      if (const void* found = std::memchr(first, kCr, stop_ - pos_)) {
        const std::size_t cr = static_cast<std::size_t>(static_cast<const char*>(found) - base);
        if (cr + 2 < end_) {
          pos_ = cr + 1;
          if (pos_ < stop_ && base[pos_] == kLf) ++pos_;
          return std::string_view(first, std::min(cr - (first - base), kMaxLine));
        }
      }
    }
    return ReadLineSlow();
  }

  // True at the end of the file or before a code 26: what the loops that read "until the end
  // of the file" test after each line.
  bool AtEnd() {
    if (!pending_lf_ && pos_ < stop_) return false;
    return AtEndSlow();
  }

  const std::string& name() const { return name_; }

 private:
  static constexpr char kCr = 13, kLf = 10, kEof = 26;

  std::string_view ReadLineSlow();
  bool AtEndSlow();
  bool Fill();  // reads the next block; false at the end of the file
  void ConsumeCr(std::size_t cr);
  void SkipPendingLf();

  std::string name_;
  int fd_ = -1;
  std::vector<char> block_;
  std::size_t pos_ = 0, end_ = 0;
  std::size_t stop_ = 0;     // the block's first code 26, or its end
  bool finished_ = false;    // end of file or code 26 reached
  bool pending_lf_ = false;  // a CR ended the block; an LF starting the next one is skipped
  std::string carry_;        // a line that runs across the end of a block
};

class TextFileWriter {
 public:
  // Creates the file (an existing one is replaced); IoError when it cannot be created.
  explicit TextFileWriter(std::string_view name);
  ~TextFileWriter();  // closes without reporting; call Close to learn of failures
  TextFileWriter(const TextFileWriter&) = delete;
  TextFileWriter& operator=(const TextFileWriter&) = delete;

  void Write(std::string_view text);
  void WriteLine(std::string_view text = {});
  void Flush();
  void Close();  // flushes and closes; IoError on failure
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  int fd_ = -1;
  std::string buffer_;
};

}  // namespace varnex
