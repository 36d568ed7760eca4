#pragma once
// The output formats of a display file. Each writer is a ScreenSink: the reader feeds it the
// file's cells, rows, pages and waits, and it writes them in its format as they come (nothing
// is kept but the current colours and column), so files of any size convert in constant
// memory. The caller flushes the output after the sink's End.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "colorfile/byte_output.h"
#include "colorfile/screen_sink.h"

namespace varnex {

enum class OutputFormat { kAnsi, kPipe, kCtrlA, kPcboard, kHtml, kText };

// The format for its name on the command line ("ansi", "pipe", "ctrl-a", "pcboard", "html",
// "text"); none for any other name.
std::optional<OutputFormat> FormatByName(std::string_view name);
// The names, for messages: "ansi, pipe, ctrl-a, pcboard, html, text".
std::string FormatNames();

struct WriterOptions {
  std::string title;   // UTF-8: the HTML page's title and the SAUCE record's
  bool sauce = false;  // ANSI only: a SAUCE record at the end
};

std::unique_ptr<ScreenSink> MakeWriter(OutputFormat format, ByteOutput& out, const WriterOptions& options);

// The writers one by one.
// ANSI: code page 437 bytes and ECMA-48 SGR colours (30-37 and 40-47; bold for a bright
// foreground, blink for the blink bit), "@CLS@" as ESC[2J ESC[1;1H, no wait, ESC[0m at the end.
std::unique_ptr<ScreenSink> MakeAnsiWriter(ByteOutput& out, const WriterOptions& options);
// Pipe codes: |00-|15 foreground, |16-|23 background (|24-|31 with the blink bit), |CL, |PA.
std::unique_ptr<ScreenSink> MakePipeWriter(ByteOutput& out);
// Ctrl-A codes: K R G Y B M C W foreground, H bright, 0-7 background, I blink, N normal,
// L clear, P pause.
std::unique_ptr<ScreenSink> MakeCtrlAWriter(ByteOutput& out);
// PCBoard: @Xbf colour codes, @CLS@, @PAUSE@.
std::unique_ptr<ScreenSink> MakePcboardWriter(ByteOutput& out);
// One standalone UTF-8 HTML page: a monospace 80-column block per page.
std::unique_ptr<ScreenSink> MakeHtmlWriter(ByteOutput& out, const WriterOptions& options);
// UTF-8 text: LF line ends, a form feed for "@CLS@", colours and waits left out.
std::unique_ptr<ScreenSink> MakeTextWriter(ByteOutput& out);

}  // namespace varnex
