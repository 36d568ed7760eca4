#pragma once
// Decoders of the output formats, each written from the format's own syntax as a board or a
// renderer reads it (not from the writers): they turn an output back into pages of cells for
// the round-trip tests.
//
// The byte formats (ANSI, pipe, Ctrl-A, PCBoard) reach a caller's terminal as they stand, so
// their decoders drive a DOS-style terminal: a character in the 80th column moves the cursor
// to the start of the next row at once; CR goes to column 1, LF one row down, backspace one
// column left.

#include <cstdint>
#include <functional>
#include <vector>
#include <optional>
#include <string>
#include <string_view>

#include "colorfile/screen_sink.h"
#include "page_model.h"
#include "text/cp437.h"

namespace varnex::testing {

class DosTerminal {
 public:
  void Print(char c) {
    Page& page = pages.page();
    while (page.rows.size() <= row_) page.rows.emplace_back();
    Row& row = page.rows[row_];
    while (row.size() < column_) row.push_back(Cell{' ', kStartAttribute});
    const Cell cell{c, attr};
    if (row.size() == column_) {
      row.push_back(cell);
    } else {
      row[column_] = cell;
    }
    if (!(c == ' ' && attr == kStartAttribute)) ++page.marked_cells;
    if (++column_ == static_cast<std::size_t>(kPageColumns)) {
      column_ = 0;
      ++row_;
    }
  }
  void CarriageReturn() { column_ = 0; }
  void LineFeed() { ++row_; }
  void Backspace() {
    if (column_ > 0) --column_;
  }
  void Clear() {
    pages.NewPage();
    row_ = column_ = 0;
  }
  void MoveTo(std::size_t row, std::size_t column) {
    row_ = row;
    column_ = column;
  }
  void Pause() { pages.Pause(); }

  TextAttr attr = kStartAttribute;
  Pages pages;

 private:
  std::size_t row_ = 0, column_ = 0;
};

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The controls every terminal acts on.
inline bool TerminalControl(DosTerminal& terminal, char c) {
  switch (c) {
    case '\r':
      terminal.CarriageReturn();
      return true;
    case '\n':
      terminal.LineFeed();
      return true;
    case '\b':
      terminal.Backspace();
      return true;
    default:
      return false;
  }
}

// A pipe code at bytes[i] ("|" and two digits: 00-15 the foreground, 16-23 the background,
// 24-31 the background with the blink bit): applied, i left on its last byte; false for none.
inline bool PipeColourCode(DosTerminal& terminal, std::string_view bytes, std::size_t& i) {
  if (bytes[i] != '|' || i + 2 >= bytes.size() || !IsDigit(bytes[i + 1]) || !IsDigit(bytes[i + 2])) return false;
  const int n = (bytes[i + 1] - '0') * 10 + (bytes[i + 2] - '0');
  if (n <= 15) {
    terminal.attr = static_cast<TextAttr>((terminal.attr & 0xF0) | n);
  } else if (n <= 31) {
    terminal.attr = static_cast<TextAttr>((terminal.attr & 0x0F) | ((n - 16) << 4));
  } else {
    return false;
  }
  i += 2;
  return true;
}

// An "@" code at bytes[i] as the boards that expand them read it: "@X" and two hexadecimal
// digits sets the colours; "@", printable characters other than blanks and "@", and "@" is a
// code that the board replaces by a text of its own (here: by nothing, so that it shows as a
// difference). i is left on the code's last byte; false for none.
inline bool AtCode(DosTerminal& terminal, std::string_view bytes, std::size_t& i) {
  if (bytes[i] != '@') return false;
  const std::string_view rest = bytes.substr(i);
  if (rest.size() >= 4 && (rest[1] == 'X' || rest[1] == 'x') && HexDigit(rest[2]) >= 0 && HexDigit(rest[3]) >= 0) {
    terminal.attr = static_cast<TextAttr>(HexDigit(rest[2]) * 16 + HexDigit(rest[3]));
    i += 3;
    return true;
  }
  std::size_t end = 1;
  while (end < rest.size() && rest[end] > ' ' && rest[end] <= '~' && rest[end] != '@') ++end;
  if (end == 1 || end == rest.size() || rest[end] != '@') return false;
  i += end;
  return true;
}

// Which codes besides its own a board reads in a file of the format.
enum class BoardCodes { kNone, kPipeAndAt };

// ANSI (ECMA-48 as DOS's ANSI.SYS reads it): ESC [ parameters final byte. SGR: 0 reset, 1 bold
// (bright foreground), 5 blink, 22 and 25 their ends, 30-37 foreground, 40-47 background;
// ED (J) with 2 clears the screen; CUP (H) moves the cursor, CUB (D) moves it left. A code 26 ends the art (a SAUCE
// record may follow). A board that shows the art may also read pipe and "@" codes in it.
inline Pages DecodeAnsi(std::string_view bytes, BoardCodes board = BoardCodes::kNone) {
  // SGR colour numbers in the order black, red, green, yellow, blue, magenta, cyan, white; the
  // DOS colour of each.
  static constexpr int kDosColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  DosTerminal terminal;
  int foreground = 7, background = 0;  // DOS colours 0-7
  bool bold = false, blink = false;
  const auto update = [&] {
    terminal.attr = static_cast<TextAttr>(foreground | (bold ? 8 : 0) | (background << 4) | (blink ? 0x80 : 0));
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\x1a') break;
    if (c == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      std::size_t j = i + 2;
      std::vector<int> params;
      int value = -1;
      while (j < bytes.size() && (IsDigit(bytes[j]) || bytes[j] == ';')) {
        if (bytes[j] == ';') {
          params.push_back(value < 0 ? 0 : value);
          value = -1;
        } else {
          value = (value < 0 ? 0 : value * 10) + (bytes[j] - '0');
        }
        ++j;
      }
      if (value >= 0 || !params.empty()) params.push_back(value < 0 ? 0 : value);
      if (j >= bytes.size()) break;
      const char final = bytes[j];
      if (final == 'm') {
        if (params.empty()) params.push_back(0);
        for (int p : params) {
          if (p == 0) {
            foreground = 7, background = 0, bold = false, blink = false;
          } else if (p == 1) {
            bold = true;
          } else if (p == 5) {
            blink = true;
          } else if (p == 22) {
            bold = false;
          } else if (p == 25) {
            blink = false;
          } else if (p >= 30 && p <= 37) {
            foreground = kDosColour[p - 30];
          } else if (p >= 40 && p <= 47) {
            background = kDosColour[p - 40];
          }
        }
        update();
      } else if (final == 'J' && !params.empty() && params[0] == 2) {
        terminal.Clear();
      } else if (final == 'D') {
        for (int n = params.empty() || params[0] == 0 ? 1 : params[0]; n > 0; --n) terminal.Backspace();
      } else if (final == 'H') {
        const int row = params.size() > 0 && params[0] > 0 ? params[0] : 1;
        const int column = params.size() > 1 && params[1] > 0 ? params[1] : 1;
        terminal.MoveTo(static_cast<std::size_t>(row - 1), static_cast<std::size_t>(column - 1));
      }
      i = j;
      continue;
    }
    if (board == BoardCodes::kPipeAndAt && (PipeColourCode(terminal, bytes, i) || AtCode(terminal, bytes, i))) continue;
    if (!TerminalControl(terminal, c)) terminal.Print(c);
  }
  return terminal.pages;
}

// ANSI art as a board shows it, reading its pipe and "@" codes too.
inline Pages DecodeAnsiOnABoard(std::string_view bytes) { return DecodeAnsi(bytes, BoardCodes::kPipeAndAt); }

// Pipe codes: "|" and two digits; 00-15 the foreground, 16-23 the background, 24-31 the
// background with the blink bit; "|CL" clears, "|PA" waits. Any other "|" is a character.
inline Pages DecodePipe(std::string_view bytes) {
  DosTerminal terminal;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (PipeColourCode(terminal, bytes, i)) continue;
    if (c == '|' && i + 2 < bytes.size()) {
      const std::string_view code = bytes.substr(i + 1, 2);
      if (code == "CL") {
        terminal.Clear();
        i += 2;
        continue;
      }
      if (code == "PA") {
        terminal.Pause();
        i += 2;
        continue;
      }
    }
    if (!TerminalControl(terminal, c)) terminal.Print(c);
  }
  return terminal.pages;
}

// Ctrl-A codes: Ctrl-A and one character. K R G Y B M C W set the foreground colour (black,
// red, green, yellow, blue, magenta, cyan, white) keeping its brightness, H makes it bright,
// 0-7 set the background in the same order, I blinks, N is normal (grey on black), L clears,
// P waits. Letters in either case. The board also expands "@" codes.
inline Pages DecodeCtrlA(std::string_view bytes) {
  static constexpr std::string_view kOrder = "KRGYBMCW";
  static constexpr int kDosColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  DosTerminal terminal;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\x01' && i + 1 < bytes.size()) {
      char code = bytes[++i];
      if (code >= 'a' && code <= 'z') code = static_cast<char>(code - 32);
      TextAttr& attr = terminal.attr;
      if (const std::size_t at = kOrder.find(code); at != std::string_view::npos) {
        attr = static_cast<TextAttr>((attr & 0xF8) | kDosColour[at]);
      } else if (code >= '0' && code <= '7') {
        attr = static_cast<TextAttr>((attr & 0x8F) | (kDosColour[code - '0'] << 4));
      } else if (code == 'H') {
        attr = static_cast<TextAttr>(attr | 0x08);
      } else if (code == 'I') {
        attr = static_cast<TextAttr>(attr | 0x80);
      } else if (code == 'N') {
        attr = kStartAttribute;
      } else if (code == 'L') {
        terminal.Clear();
      } else if (code == 'P') {
        terminal.Pause();
      }
      continue;
    }
    if (AtCode(terminal, bytes, i)) continue;
    if (!TerminalControl(terminal, c)) terminal.Print(c);
  }
  return terminal.pages;
}

// PCBoard: "@X" and two hexadecimal digits (background with the blink bit, foreground);
// "@CLS@" clears, "@PAUSE@" waits; any other "@...@" is a macro (see AtCode). Any other "@" is
// a character.
inline Pages DecodePcboard(std::string_view bytes) {
  DosTerminal terminal;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '@') {
      const std::string_view rest = bytes.substr(i);
      if (rest.starts_with("@CLS@")) {
        terminal.Clear();
        i += 4;
        continue;
      }
      if (rest.starts_with("@PAUSE@")) {
        terminal.Pause();
        i += 6;
        continue;
      }
      if (AtCode(terminal, bytes, i)) continue;
    }
    if (!TerminalControl(terminal, c)) terminal.Print(c);
  }
  return terminal.pages;
}

// The code page 437 code of each UTF-8 character of a text, and whether it is a control byte
// of the text itself (LF, form feed) rather than a glyph (the glyphs of codes 1-31 are
// characters beyond ASCII); a character the code page lacks becomes code 0 (which no test
// source holds), so that it shows as a difference.
inline void Utf8Characters(std::string_view utf8, const std::function<void(char, bool)>& each) {
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    const int length = lead < 0x80 ? 1 : Utf8SequenceLength(lead);
    if (length == 0 || i + static_cast<std::size_t>(length) > utf8.size()) {
      each('\0', false);
      ++i;
      continue;
    }
    if (length == 1) {
      each(static_cast<char>(lead), lead < 0x20);
    } else {
      const std::optional<char32_t> point = DecodeUtf8Sequence(utf8.substr(i, static_cast<std::size_t>(length)));
      const std::optional<unsigned char> code = point ? CodePointToCp437(*point) : std::nullopt;
      each(code ? static_cast<char>(*code) : '\0', false);
    }
    i += static_cast<std::size_t>(length);
  }
}

// Text: UTF-8, LF a new row, form feed a new page.
inline Pages DecodeText(std::string_view utf8) {
  Pages pages;
  Utf8Characters(utf8, [&](char c, bool control) {
    if (control && c == '\n') {
      pages.NewRow();
    } else if (control && c == '\f') {
      pages.NewPage();
    } else {
      pages.Put(Cell{c, kStartAttribute});
    }
  });
  return pages;
}

// HTML: every <pre class="screen"> block is a page, its lines the rows (each row's element,
// <span class="r">, ends with the line); a <span class="fN bM"> gives its text foreground N
// and background M, with the class "k" the blink bit; text outside them is grey on black, and
// the text of other elements (the drawn characters' <i>) is that of the span around them.
// The entities &amp; &lt; &gt; &quot;.
inline Pages DecodeHtml(std::string_view html) {
  Pages pages;
  pages.pages.clear();
  constexpr std::string_view kOpen = "<pre class=\"screen\">";
  std::size_t at = 0;
  while ((at = html.find(kOpen, at)) != std::string_view::npos) {
    at += kOpen.size();
    const std::size_t end = html.find("</pre>", at);
    if (end == std::string_view::npos) break;
    pages.pages.emplace_back();
    TextAttr attr = kStartAttribute;
    std::string text;
    const auto flush = [&] {
      Utf8Characters(text, [&](char c, bool control) {
        if (control && c == '\n') {
          pages.NewRow();
        } else {
          pages.Put(Cell{c, attr});
        }
      });
      text.clear();
    };
    for (std::size_t i = at; i < end;) {
      if (html[i] == '<') {
        flush();
        const std::size_t close = html.find('>', i);
        const std::string_view tag = html.substr(i, close + 1 - i);
        if (tag.starts_with("<span class=\"")) {
          int foreground = 7, background = 0;
          bool blink = false;
          std::string_view classes = tag.substr(13, tag.size() - 15);
          std::size_t from = 0;
          while (from <= classes.size()) {
            const std::size_t blank = std::min(classes.find(' ', from), classes.size());
            const std::string_view name = classes.substr(from, blank - from);
            if (name.size() > 1 && name[0] == 'f') foreground = std::stoi(std::string(name.substr(1)));
            if (name.size() > 1 && name[0] == 'b') background = std::stoi(std::string(name.substr(1)));
            if (name == "k") blink = true;
            from = blank + 1;
          }
          attr = static_cast<TextAttr>(foreground | (background << 4) | (blink ? 0x80 : 0));
        } else if (tag == "</span>") {
          attr = kStartAttribute;
        }
        i = close + 1;
      } else if (html[i] == '&') {
        const std::size_t semi = html.find(';', i);
        const std::string_view entity = html.substr(i, semi + 1 - i);
        text += entity == "&amp;" ? "&" : entity == "&lt;" ? "<" : entity == "&gt;" ? ">" : entity == "&quot;" ? "\"" : "?";
        i = semi + 1;
      } else {
        text += html[i++];
      }
    }
    flush();
    at = end;
  }
  if (pages.pages.empty()) pages.pages.emplace_back();
  return pages;
}

}  // namespace varnex::testing
