/*
 * Turns a byte stream with "@" codes into calls on a ScreenSink: cells, row breaks, new pages,
 * pauses and one End. Each byte passes through a small state machine whose colours, column,
 * unfinished code and last CR live in the decoder, so a code or a CR LF split between two blocks
 * decodes as if it were whole. ReadColorStream feeds it block by block and calls Finish, which
 * releases a code still held back.
 */
#include "colorfile/color_decoder.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

#include "files/io_error.h"
#include "text/letter_case.h"
#include "text/text.h"

namespace varnex {
namespace {

constexpr char kCr = 13, kLf = 10, kEndOfFile = 26;
constexpr std::size_t kReadBlock = 64 * 1024;

enum class CodeMatch { kNone, kPrefix, kColour, kClear, kPause };

// Whether text (beginning with "@") is, or may still become, the command word.
CodeMatch MatchWord(std::string_view text, std::string_view word, CodeMatch complete) {
  if (text.size() > word.size()) return CodeMatch::kNone;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (AsciiUpper(text[i]) != word[i]) return CodeMatch::kNone;
  }
  return text.size() == word.size() ? complete : CodeMatch::kPrefix;
}

CodeMatch Match(std::string_view text) {
  // "@XY@": two hexadecimal digits between the two "@".
  CodeMatch colour = CodeMatch::kNone;
  // A lone "@" passes as a prefix here. "@C" does too, C being a hexadecimal digit; at "@CL" the
  // colour fails and the word "@CLS@" takes over.
  if (text.size() <= 4) {
    colour = CodeMatch::kPrefix;
    for (std::size_t i = 1; i < text.size(); ++i) {
      const bool ok = i < 3 ? HexDigitValue(text[i]) >= 0 : text[i] == '@';
      if (!ok) colour = CodeMatch::kNone;
    }
    if (colour == CodeMatch::kPrefix && text.size() == 4) return CodeMatch::kColour;
  }
  if (colour != CodeMatch::kNone) return colour;
  const CodeMatch clear = MatchWord(text, "@CLS@", CodeMatch::kClear);
  if (clear != CodeMatch::kNone) return clear;
  return MatchWord(text, "@PAUSE@", CodeMatch::kPause);
}

}  // namespace

void ColorDecoder::Feed(std::string_view bytes) {
  for (char c : bytes) {
    if (ended_) return;
    Byte(c);
  }
}

void ColorDecoder::Byte(char c) {
  if (after_cr_) {
    after_cr_ = false;
    if (c == kLf) return;
  }
  if (c == kCr || c == kLf || c == kEndOfFile) {
    // Held bytes are shown before the break, so they land on the row they were read in; no code
    // spans a line end.
    PendingAsText();
    if (c == kEndOfFile) {
      Finish();
    } else {
      LineEnd();
      after_cr_ = c == kCr;
    }
    return;
  }
  if (pending_size_ == 0) {
    if (c == '@') {
      pending_[pending_size_++] = c;
    } else {
      Visible(c);
    }
    return;
  }
  // The longest prefix is 6 bytes, so this makes at most 7 and stays inside the array of 8.
  pending_[pending_size_++] = c;
  const std::string_view code(pending_.data(), pending_size_);
  switch (Match(code)) {
    case CodeMatch::kPrefix:
      return;
    case CodeMatch::kColour:
      // "@1F@" gives 1 * 16 + 15 = 0x1F.
      attr_ = static_cast<TextAttr>(HexDigitValue(pending_[1]) * 16 + HexDigitValue(pending_[2]));
      break;
    case CodeMatch::kClear:
      sink_.NewPage();
      // Only the column restarts; the colours set earlier stay in force after the clear.
      column_ = 0;
      break;
    case CodeMatch::kPause:
      sink_.Pause();
      break;
    case CodeMatch::kNone: {
      // Not a code: its "@" is shown, and what followed is read again, since it may begin one.
      const std::array<char, 8> rest = pending_;
      const std::size_t rest_size = pending_size_;
      pending_size_ = 0;
      Visible('@');
      for (std::size_t i = 1; i < rest_size; ++i) Byte(rest[i]);
      return;
    }
  }
  pending_size_ = 0;
}

void ColorDecoder::Visible(char c) {
  // The wrap waits for the next cell, so a full row followed by a line end gives one break, not
  // two.
  if (column_ == kPageColumns) {
    sink_.NewRow(RowBreak::kWrap);
    column_ = 0;
  }
  sink_.Put(Cell{c, attr_});
  ++column_;
}

void ColorDecoder::LineEnd() {
  sink_.NewRow(RowBreak::kLineEnd);
  column_ = 0;
}

void ColorDecoder::PendingAsText() {
  // An unfinished code holds no further "@" that could begin one (a second "@" either ends a
  // colour code or breaks the match at once): all of it is text.
  for (std::size_t i = 0; i < pending_size_; ++i) Visible(pending_[i]);
  pending_size_ = 0;
}

void ColorDecoder::Finish() {
  // ReadColorStream calls this even after a code 26 has ended the file; the check keeps End from
  // reaching the sink twice.
  if (ended_) return;
  PendingAsText();
  ended_ = true;
  sink_.End();
}

void ReadColorStream(int fd, const std::string& name, ScreenSink& sink) {
  ColorDecoder decoder(sink);
  std::vector<char> block(kReadBlock);
  while (!decoder.ended()) {
    const ssize_t got = ::read(fd, block.data(), block.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      throw IoError(errno, name);
    }
    if (got == 0) break;
    decoder.Feed(std::string_view(block.data(), static_cast<std::size_t>(got)));
  }
  decoder.Finish();
}

}  // namespace varnex
