#pragma once
// The display file: the report left for the board in its "@COLOR@" format. Code page 437, one
// byte per character, CR LF after every line (the last one included) and nothing after it.
// Colour codes "@XY@" carry the attribute byte in hexadecimal (X background, Y foreground);
// "@CLS@" and "@PAUSE@" are commands. Widths count visible columns, codes left out.

#include <memory>
#include <string>
#include <string_view>

#include "figures/run_figures.h"
#include "files/text_file.h"

namespace varnex {

class DisplayFile {
 public:
  // Begins the file under name (resolved ignoring letter case). What is written goes to a
  // temporary file beside it; Close puts the whole in place of the display file, so that a
  // run that fails or is interrupted before leaves the previous display file exactly as it
  // was. IoError (errno and the name) when it cannot be created: a name that is no regular
  // file, a file or directory that may not be written, a directory that does not exist.
  // Its page headers name the processor whose log was read.
  explicit DisplayFile(std::string_view name, std::string_view processor = kSorrelProcessor);
  DisplayFile(const DisplayFile&) = delete;
  DisplayFile& operator=(const DisplayFile&) = delete;

  // Text without a line end: the left half of a listing row is completed by what follows.
  void Write(std::string_view text);
  void WriteLine(std::string_view text = {});  // the text, then CR LF; IoError on failure
  // The six lines that open every page: "@CLS@", the three lines of the title box, "@0F@"
  // and an empty line.
  void WritePageHeader();
  // Flushes, and replaces the display file with what was written; IoError on failure (the
  // previous file then stays).
  void Close();

  const std::string& name() const { return writer_.name(); }

 private:
  TextFileWriter writer_;
  std::string processor_;
};

// Creates the display file and writes its opening lines: the page header, then the top and
// the blank line of the activity summary box (written also when the summary is skipped). The
// page headers name the figures' source.
std::unique_ptr<DisplayFile> CreateDisplayFile(std::string_view output_file_name,
                                               const FiguresSource& source = FiguresSource{});

}  // namespace varnex
