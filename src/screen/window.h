#pragma once
// Framed windows on the console: a rectangle with a frame of box characters, headers set into
// the frame, a shadow, and the screen contents they cover saved and put back. While a window
// is displayed, console output goes into its interior.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "screen/console.h"

namespace varnex {

struct ColourPair {
  TextAttr colour = 0x07;
  TextAttr mono = 0x07;
};

// The colours a window starts with. Only the text and frame colours come into play.
struct ColourSet {
  ColourPair text{0x07, 0x07};
  ColourPair frame{0x0F, 0x0F};
};
const ColourSet& StandardColours();

enum WindowOption : std::uint32_t { Framed = 1, ClearOnDisplay = 2, KeepContents = 4 };

constexpr int kErrorBadRectangle = 8100;
constexpr int kErrorNoMemory = 8;
constexpr int kErrorNotDisplayed = 18101;

// Frame characters in the order top left, bottom left, top right, bottom right, top line,
// bottom line, left line, right line; code 255 leaves that part undrawn.
using FrameChars = std::array<char, 8>;

class ScreenWindow {
 public:
  // The interior rectangle; none when it (with its frame) does not fit on the screen
  // (error 8100) or memory is short (error 8).
  static std::unique_ptr<ScreenWindow> Create(Console& console, int x1, int y1, int x2, int y2,
                                              const ColourSet& colours, std::uint32_t options,
                                              int* error = nullptr);
  ~ScreenWindow();

  void SetFrameChars(const FrameChars& chars);
  void SetFrameColours(TextAttr colour, TextAttr mono);
  void SetTextColours(TextAttr colour, TextAttr mono);
  // Position codes 2-4 put the header in the top line (left, centred, right), 5-7 in the
  // bottom line; its place is computed now, from the frame as it is.
  void AddHeader(std::string_view text, int position, TextAttr colour, TextAttr mono);
  // A header that speaks to the user (" Press any key "), added as AddHeader adds one unless
  // the console runs in batch mode, where nobody reads it; true when added.
  bool AddPrompt(std::string_view text, int position, TextAttr colour, TextAttr mono);
  // Side 0 right, 1 left; style 1 draws with block characters, any other changes attributes only.
  void AddShadow(int side, int style, TextAttr colour, TextAttr mono);
  void EnableExplode(std::uint16_t delay_ms);

  void Display();
  void Erase();  // error 18101 when not displayed
  bool displayed() const;
  int last_error() const;

  Rect interior() const;
  Rect frame() const;

  struct State;  // the window's data; defined with the implementation

 private:
  explicit ScreenWindow(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

void DisplayWindow(ScreenWindow& window);
void EraseWindow(ScreenWindow& window);
// Erases the window when it is displayed, then releases it; nothing happens for none.
void DestroyWindow(std::unique_ptr<ScreenWindow>& window);

}  // namespace varnex
