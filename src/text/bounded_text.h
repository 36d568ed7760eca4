#pragma once
// A code page 437 text of at most N characters. Assigning a longer value keeps its first N.
// Comparison is byte by byte on unsigned codes; a leading part is the smaller text.

#include <cstddef>
#include <string>
#include <string_view>

namespace varnex {

template <std::size_t N>
class BoundedText {
  static_assert(N <= 255, "texts hold at most 255 characters");

 public:
  static constexpr std::size_t kCapacity = N;

  BoundedText() = default;
  BoundedText(std::string_view text) { assign(text); }  // NOLINT: implicit like a Pascal string
  BoundedText& operator=(std::string_view text) {
    assign(text);
    return *this;
  }

  void assign(std::string_view text) { text_.assign(text.substr(0, N)); }
  void clear() { text_.clear(); }

  std::string_view view() const { return text_; }
  const std::string& str() const { return text_; }
  operator std::string_view() const { return text_; }  // NOLINT
  std::size_t size() const { return text_.size(); }
  bool empty() const { return text_.empty(); }
  char operator[](std::size_t i) const { return text_[i]; }

  friend bool operator==(const BoundedText& a, const BoundedText& b) { return a.text_ == b.text_; }
  friend bool operator==(const BoundedText& a, std::string_view b) { return a.view() == b; }
  // std::char_traits<char> compares as unsigned char, which is the order the system uses.
  friend auto operator<=>(const BoundedText& a, const BoundedText& b) { return a.view() <=> b.view(); }

 private:
  std::string text_;
};

using Text255 = BoundedText<255>;

}  // namespace varnex
