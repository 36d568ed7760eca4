#pragma once
// The display files the colour-file tests convert: the sample board's, as VARNEX writes it,
// and a file of several pages that holds every colour, passthrough marks and the awkward
// cases of the format.

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "colorfile/color_decoder.h"
#include "common/scratch_dir.h"
#include "page_model.h"

namespace varnex::testing {

// VARNEX.EXE /B run on the sample board of examples/, in a scratch board of its own.
inline std::string SampleBoardDisplayFile() {
  static const std::string file = [] {
    ScratchDir board;
    for (const char* name : {"SR.LOG", "AREAS.BBS"}) {
      std::filesystem::copy_file(std::string(VARNEX_EXAMPLES) + "/" + name, board / name);
    }
    std::filesystem::copy_file(VARNEX_EXE, board / "VARNEX.EXE");
    const std::string command = "cd '" + board.path().string() + "' && ./VARNEX.EXE /B >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("VARNEX.EXE /B failed");
    return ReadFile(board / "VARNEX.BBS");
  }();
  return file;
}

// Several pages: every one of the 256 attributes (codes in both letter cases), passthrough
// marks, the box glyphs, rows of exactly 80 columns (with an empty line or one of 79 columns
// after one), a line
// longer than the screen, a page longer than the screen, "@" and "|" texts that are no codes
// of this format but are of others, waits, LF and CR line ends, and a code 26 with bytes after
// it that must not show.
inline std::string EveryColourFile() {
  std::string file = "@CLS@\r\n@0F@Every colour:\r\n";
  const char* hex = "0123456789ABCDEF";
  const char* lower_hex = "0123456789abcdef";
  for (int background = 0; background < 16; ++background) {
    for (int foreground = 0; foreground < 16; ++foreground) {
      const char* digits = (background + foreground) % 2 ? hex : lower_hex;
      file += std::string("@") + digits[background] + digits[foreground] + "@" + hex[foreground];
    }
    file += "@07@\r\n";
  }
  file += "@PAUSE@@CLS@\r\n";
  // Passthrough marks and box glyphs.
  file += "   @1A@\xC9\xCD\xCD@2F@ Conference @1A@\xCD\xCD\xBB@0F@\r\n";
  file += "   @1A@\xBA @1E@  48 @1D@\x10 @1F@SHAREWARE @1A@\xBA@0F@\n";
  file += "   @1A@\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC@0F@\r";
  // A full row, then an empty line, then a full row followed at once by text.
  file += "@1F@" + std::string(80, '\xB1') + "\r\n\r\n";
  file += "@4E@" + std::string(80, '\xDB') + "\r\n@0F@after a full row\r\n";
  // A full row, then a line of 79 columns: its line end is an ordinary one.
  file += "@2F@" + std::string(80, '=') + "\r\n@3F@" + std::string(79, '-') + "\r\n@0F@after 79 columns\r\n";
  // A line of 200 columns wraps twice.
  file += "@5B@";
  for (int i = 0; i < 200; ++i) file += static_cast<char>('a' + i % 26);
  file += "\r\n";
  // Texts that look like codes of other formats, and "@" texts that are not codes here.
  file += "@0F@pipe |12 |CL |PA || ctrl \x02 pcboard @X1F @CLS @PAUSE @USER@ @1G@ @ @@1E@at@\r\n";
  file += "@0f@mixed @cls@ case\r\n@pause@";
  // A page longer than the screen.
  file += "@CLS@\r\n";
  for (int i = 1; i <= 40; ++i) file += "@0" + std::string(1, hex[i % 15 + 1]) + "@row " + std::to_string(i) + "\r\n";
  file += "\xFF\xFE\xB0\xB1\xB2\xDB\xDC\xDD\xDE\xDF end@0F@@PAUSE@\r\n";
  file += "\x1ahidden @CLS@ after the end\r\n";
  return file;
}

// The reader's pages of a file.
inline Pages SourcePages(const std::string& bytes) {
  PageRecorder recorder;
  ColorDecoder decoder(recorder);
  decoder.Feed(bytes);
  decoder.Finish();
  return recorder.pages;
}

}  // namespace varnex::testing
