// Framed windows: the frame and its headers, the shadow strips, the screen they cover saved and
// put back, console output directed into the interior, and the opening and closing animation.

#include "screen/window.h"

#include <algorithm>
#include <new>
#include <utility>

namespace varnex {

namespace {

// Draws framed windows into the console's screen model and later puts back what they covered.
// Create checks the rectangle and stores everything in a State; the setters and Add methods only
// alter that State, and Display turns it into cells. Display first saves the console's settings
// and the cells under the frame, then runs the opening animation if there is one, then draws
// interior, frame, headers and shadows. Erase undoes this in reverse from the saved copies. Since
// each window saves whatever lies beneath it at that moment, overlapping windows must be erased in
// the opposite order to their display.
constexpr char kNotDrawn = static_cast<char>(255);
constexpr char kFullBlock = static_cast<char>(219);
// For the bottom shadow strip: the foreground fills only the top half of the cell and the
// background the rest, so the strip looks half a row deep.
constexpr char kUpperHalfBlock = static_cast<char>(223);

// "╒╘╕╛══││": double horizontal and single vertical lines.
constexpr FrameChars kDefaultFrame = {static_cast<char>(213), static_cast<char>(212),
                                      static_cast<char>(184), static_cast<char>(190),
                                      static_cast<char>(205), static_cast<char>(205),
                                      static_cast<char>(179), static_cast<char>(179)};
// Lets an unframed window run through the same drawing code: Put skips each of these characters,
// so DrawFrame changes nothing.
constexpr FrameChars kNoFrame = {kNotDrawn, kNotDrawn, kNotDrawn, kNotDrawn,
                                 kNotDrawn, kNotDrawn, kNotDrawn, kNotDrawn};

// Indices into FrameChars. The order must stay the one documented for FrameChars, or DrawFrame
// picks the wrong character for a part.
enum FramePart { kTopLeft, kBottomLeft, kTopRight, kBottomRight, kTop, kBottom, kLeft, kRight };

// A monochrome attribute for a colour one, for callers that pass 255: coloured backgrounds
// become reverse video, bright foregrounds bright, everything else normal; blink is kept.
TextAttr MonoFor(TextAttr colour) {
  TextAttr mono = 0x07;
  // The background is tested first and so wins over a bright foreground: 0x1E gives 0x70, 0x0E
  // gives 0x0F, 0x07 stays 0x07. With the blink bit, 0x9E gives 0xF0.
  if ((colour & 0x70) != 0) {
    mono = 0x70;
  } else if ((colour & 0x08) != 0) {
    mono = 0x0F;
  }
  return static_cast<TextAttr>(mono | (colour & 0x80));
}

ColourPair Pair(TextAttr colour, TextAttr mono) {
  // 255 is the request to derive the monochrome value, so it cannot be used as an attribute of its
  // own here.
  return ColourPair{colour, mono == 255 ? MonoFor(colour) : mono};
}

// The cells of a rectangle, row by row; cells off the screen are neither saved nor restored.
std::vector<Cell> SaveCells(const Screen& screen, const Rect& r) {
  std::vector<Cell> cells;
  // The side shadow of a frame one row high has height 0; it reserves and saves nothing.
  cells.reserve(static_cast<std::size_t>(std::max(r.width(), 0) * std::max(r.height(), 0)));
  for (int row = r.y1; row <= r.y2; ++row) {
    for (int column = r.x1; column <= r.x2; ++column) {
      // An off-screen cell still takes a slot with a default Cell. RestoreCells and SavedAt find
      // cells by counting, so leaving it out would shift every cell after it.
      cells.push_back(screen.contains(column, row) ? screen.at(column, row) : Cell{});
    }
  }
  return cells;
}

void RestoreCells(Screen& screen, const Rect& r, const std::vector<Cell>& cells) {
  std::size_t i = 0;
  for (int row = r.y1; row <= r.y2; ++row) {
    for (int column = r.x1; column <= r.x2; ++column, ++i) {
      // The index also advances over off-screen cells, in step with SaveCells. The size test makes
      // an empty vector restore nothing, as for a shadow strip added after the window was
      // displayed.
      if (i < cells.size() && screen.contains(column, row)) screen.at(column, row) = cells[i];
    }
  }
}

// One cell of a saved rectangle, by its screen position.
const Cell& SavedAt(const std::vector<Cell>& cells, const Rect& r, int column, int row) {
  // There is no range check: the position must lie in r, and cells must come from SaveCells with
  // the same r. For r from (11,6) to (49,14), 39 wide, position (13,8) gives 2 * 39 + 2 = 80.
  return cells[static_cast<std::size_t>((row - r.y1) * r.width() + (column - r.x1))];
}

void Put(Screen& screen, int column, int row, char ch, TextAttr attr) {
  // A part that is not drawn keeps the attribute of its cell as well as the character.
  if (ch != kNotDrawn && screen.contains(column, row)) screen.at(column, row) = Cell{ch, attr};
}

// The four lines, then the four corners.
void DrawFrame(Screen& screen, const Rect& r, const FrameChars& chars, TextAttr attr) {
  // Both loops leave out the corners and run zero times for rectangles one or two cells across,
  // which the small animation steps can produce.
  for (int column = r.x1 + 1; column <= r.x2 - 1; ++column) {
    Put(screen, column, r.y1, chars[kTop], attr);
    Put(screen, column, r.y2, chars[kBottom], attr);
  }
  for (int row = r.y1 + 1; row <= r.y2 - 1; ++row) {
    Put(screen, r.x1, row, chars[kLeft], attr);
    Put(screen, r.x2, row, chars[kRight], attr);
  }
  // Where a rectangle is one row or column thick, corners share a cell and the later one stays; in
  // one row the bottom corners replace the top ones.
  Put(screen, r.x1, r.y1, chars[kTopLeft], attr);
  Put(screen, r.x1, r.y2, chars[kBottomLeft], attr);
  Put(screen, r.x2, r.y1, chars[kTopRight], attr);
  Put(screen, r.x2, r.y2, chars[kBottomRight], attr);
}

bool Inside(const Rect& r, int column, int row) {
  return column >= r.x1 && column <= r.x2 && row >= r.y1 && row <= r.y2;
}

// The step rectangles of the opening and closing animation, in hundredths of a cell.
class Explosion {
 public:
  // Finds the number of steps and how far each edge moves inward per step, in units of 1/200 cell.
  // The longer side moves a whole cell per step and the shorter one in proportion, so both reach
  // the centre together. A frame from (10,5) to (50,15) has dx 4000 and dy 1000: 20 steps, sx_
  // 200, sy_ 50, so the rows move in by one for every four columns.
  explicit Explosion(const Rect& frame) : frame_(frame) {
    const int dx = (frame.x2 - frame.x1) * 100;
    const int dy = (frame.y2 - frame.y1) * 100;
    const bool wide = dx >= dy;  // on a tie the vertical extent is the smaller one
    int b = wide ? dx : dy;
    int a = wide ? dy : dx;
    steps_ = (b + 100) / 200;
    // This must come before the division by b below.
    if (b == 0) {  // a single cell: nothing to animate
      steps_ = 0;
      return;
    }
    // A side only one or two cells thick gets a tiny movement that rounds away, so it keeps its
    // thickness through the steps used. At 41 by 1 cells: 200 / 21 = 9, then 9 * 200 / 4000 = 0.
    if (a < 200) a = 200 / (steps_ + 1);
    a = (a * 200) / b;
    b = 200;
    sx_ = wide ? b : a;
    sy_ = wide ? a : b;
  }

  int steps() const { return steps_; }

  // Step 0 is the whole frame and steps() - 1 the smallest rectangle used. Left and top edges
  // round down, right and bottom edges to the nearest cell. For the frame (10,5) to (50,15), step
  // 19 gives columns 29 to 31 and rows 9 to 10.
  Rect At(int i) const {
    const int a = sx_ * i;
    const int b = sy_ * i;
    return Rect{(frame_.x1 * 200 + a) / 200, (frame_.y1 * 200 + b) / 200,
                (frame_.x2 * 200 - a + 100) / 200, (frame_.y2 * 200 - b + 100) / 200};
  }

 private:
  Rect frame_;
  int steps_ = 0;
  int sx_ = 0, sy_ = 0;
};

}  // namespace

const ColourSet& StandardColours() {
  // One shared instance, built at the first call. Create copies the pairs it needs, so a window
  // keeps no reference to it.
  static const ColourSet standard{};
  return standard;
}

// What a window keeps between calls: its settings, which last from one display to the next, and
// the saved cells and console settings that Display and Erase exchange.
struct ScreenWindow::State {
  struct Header {
    std::string text;
    ColourPair colours;
    int column_offset = 0, row_offset = 0;  // from the frame's top-left corner
  };
  struct ShadowStrip {
    char ch = kNotDrawn;  // kNotDrawn: the attributes change, the characters stay
    ColourPair colours;
    Rect area;
    // Taken afresh at each Display and given back by Erase.
    std::vector<Cell> saved;
  };
  struct ConsoleState {
    Rect window;
    TextAttr attr = 0x07;
    int cursor_column = 1, cursor_row = 1;
    CursorShape shape = CursorShape::Normal;
  };

  // Not owned: the console must outlive the use of the window.
  Console* console = nullptr;
  Rect interior;
  Rect frame;
  std::uint32_t options = 0;
  ColourPair text_colours;
  char fill = ' ';
  // Where Display puts the cursor, in absolute screen coordinates. It starts at the interior's top
  // left; Erase updates it only under KeepContents.
  int cursor_column = 1, cursor_row = 1;
  FrameChars frame_chars = kNoFrame;
  ColourPair frame_colours;
  std::vector<Header> headers;
  std::vector<ShadowStrip> shadows;
  std::vector<Cell> under_frame;
  std::vector<Cell> saved_interior;
  // False until the first Erase under KeepContents, so the first display does not try to restore
  // contents that were never saved.
  bool interior_saved = false;
  // Milliseconds per animation step; 0 means no animation, both at opening and at closing.
  std::uint16_t explode_delay = 0;
  ConsoleState before;
  bool displayed = false;
  int last_error = 0;

  // The choice is made at drawing time, so both attributes of a pair are kept until then.
  TextAttr Pick(const ColourPair& pair) const {
    return console->monochrome() ? pair.mono : pair.colour;
  }
  Screen& screen() { return console->screen(); }

  void DrawInterior();
  void DrawDecorations();
  void Open();
  void Close();
};

void ScreenWindow::State::DrawInterior() {
  // Kept contents take precedence over clearing. With neither, the cells already on the screen
  // stay as the interior.
  if ((options & KeepContents) != 0 && interior_saved) {
    RestoreCells(screen(), interior, saved_interior);
  } else if ((options & ClearOnDisplay) != 0) {
    console->FillRegion(interior.x1, interior.y1, interior.x2, interior.y2,
                        static_cast<std::uint8_t>(fill), Pick(text_colours));
  }
}

void ScreenWindow::State::DrawDecorations() {
  Screen& s = screen();
  DrawFrame(s, frame, frame_chars, Pick(frame_colours));
  for (const Header& header : headers) {
    const int row = frame.y1 + header.row_offset;
    int column = frame.x1 + header.column_offset;
    const TextAttr attr = Pick(header.colours);
    for (char ch : header.text) {
      // Text too long for the frame is cut here, leaving the right corner intact.
      if (column > frame.x2 - 1) break;
      if (s.contains(column, row)) s.at(column, row) = Cell{ch, attr};
      ++column;
    }
  }
  for (ShadowStrip& strip : shadows) {
    // Each strip is saved just before it is painted, so where strips overlap, the later one holds
    // the earlier one's paint. Erase relies on this when it restores them backwards.
    strip.saved = SaveCells(s, strip.area);
    const TextAttr attr = Pick(strip.colours);
    for (int row = strip.area.y1; row <= strip.area.y2; ++row) {
      for (int column = strip.area.x1; column <= strip.area.x2; ++column) {
        if (!s.contains(column, row)) continue;
        Cell& cell = s.at(column, row);
        cell.attr = attr;
        if (strip.ch != kNotDrawn) cell.ch = strip.ch;
      }
    }
  }
}

// The window grows from its centre: each step fills a larger rectangle and frames it.
void ScreenWindow::State::Open() {
  const Explosion explosion(frame);
  const int n = explosion.steps();
  const TextAttr text_attr = Pick(text_colours);
  const TextAttr frame_attr = Pick(frame_colours);
  // Counts down to step 0, the full frame. With more than 10 steps every second one is skipped,
  // but the test i > 1 keeps the last from being missed: for n = 20 the steps are 19, 17, ... 3,
  // 1, 0.
  for (int i = n - 1; i >= 0;) {
    const Rect r = explosion.At(i);
    console->FillRegion(r.x1, r.y1, r.x2, r.y2, static_cast<std::uint8_t>(fill), text_attr);
    // Below 3 by 3 there are no cells within the frame to show.
    if ((options & KeepContents) != 0 && interior_saved && r.width() >= 3 && r.height() >= 3) {
      // The kept contents show through at their own places inside the growing frame.
      for (int row = r.y1 + 1; row <= r.y2 - 1; ++row) {
        for (int column = r.x1 + 1; column <= r.x2 - 1; ++column) {
          if (Inside(interior, column, row)) {
            screen().at(column, row) = SavedAt(saved_interior, interior, column, row);
          }
        }
      }
    }
    DrawFrame(screen(), r, frame_chars, frame_attr);
    console->DelayMs(explode_delay);
    i -= (n > 10 && i > 1) ? 2 : 1;
  }
}

// The window shrinks to its centre: each step gives back the screen between the last
// rectangle and the next one and frames the next.
void ScreenWindow::State::Close() {
  const Explosion explosion(frame);
  const int n = explosion.steps();
  const TextAttr frame_attr = Pick(frame_colours);
  // Step 0 is the frame as it stands on the screen, so the first pass gives back its outer ring.
  Rect previous = explosion.At(0);
  for (int i = 1; i < n;) {
    const Rect r = explosion.At(i);
    for (int row = previous.y1; row <= previous.y2; ++row) {
      for (int column = previous.x1; column <= previous.x2; ++column) {
        // Cells still inside the next rectangle are left alone. What the last rectangle covers is
        // put back by Erase after this returns.
        if (!Inside(r, column, row) && screen().contains(column, row)) {
          screen().at(column, row) = SavedAt(under_frame, frame, column, row);
        }
      }
    }
    DrawFrame(screen(), r, frame_chars, frame_attr);
    console->DelayMs(explode_delay);
    previous = r;
    // Skips like Open, and still ends on the smallest rectangle, n - 1: for n = 20 the steps are
    // 1, 3, ... 17, 19.
    i += (n > 10 && i < n - 2) ? 2 : 1;
  }
}

ScreenWindow::ScreenWindow(std::unique_ptr<State> state) : state_(std::move(state)) {}

// A window that goes away while displayed leaves the screen as it is; DestroyWindow is the
// way to take it off.
ScreenWindow::~ScreenWindow() = default;

std::unique_ptr<ScreenWindow> ScreenWindow::Create(Console& console, int x1, int y1, int x2, int y2,
                                                   const ColourSet& colours,
                                                   std::uint32_t options, int* error) {
  auto fail = [&](int code) {
    if (error != nullptr) *error = code;
    return std::unique_ptr<ScreenWindow>();
  };
  const int rows = console.rows();
  if (!(1 <= x1 && x1 <= x2 && x2 <= Screen::kColumns && 1 <= y1 && y1 <= y2 && y2 <= rows)) {
    return fail(kErrorBadRectangle);
  }
  const bool framed = (options & Framed) != 0;
  const Rect interior{x1, y1, x2, y2};
  // Without Framed the two rectangles are the same, so headers fall on the interior's own top or
  // bottom row.
  const Rect frame = framed ? Rect{x1 - 1, y1 - 1, x2 + 1, y2 + 1} : interior;
  // The interior may fit while its frame does not: a framed window with x1 = 1 would need column
  // 0. On 25 rows the largest framed interior is (2,2) to (79,24).
  if (frame.x1 < 1 || frame.y1 < 1 || frame.x2 > Screen::kColumns || frame.y2 > rows) {
    return fail(kErrorBadRectangle);
  }
  try {
    auto state = std::make_unique<State>();
    state->console = &console;
    state->interior = interior;
    state->frame = frame;
    state->options = options;
    state->text_colours = colours.text;
    state->frame_colours = colours.frame;
    state->cursor_column = x1;
    state->cursor_row = y1;
    state->frame_chars = framed ? kDefaultFrame : kNoFrame;
    // A reservation that fails ends in the catch below, so the caller gets none and
    // kErrorNoMemory.
    state->under_frame.reserve(static_cast<std::size_t>(frame.width() * frame.height()));
    if ((options & KeepContents) != 0) {
      state->saved_interior.reserve(static_cast<std::size_t>(interior.width() * interior.height()));
    }
    if (error != nullptr) *error = 0;
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<ScreenWindow>(new ScreenWindow(std::move(state)));
  } catch (const std::bad_alloc&) {
    return fail(kErrorNoMemory);
  }
}

// Like the colour setters, this only stores the value; cells already drawn do not change.
void ScreenWindow::SetFrameChars(const FrameChars& chars) { state_->frame_chars = chars; }

void ScreenWindow::SetFrameColours(TextAttr colour, TextAttr mono) {
  state_->frame_colours = Pair(colour, mono);
}

void ScreenWindow::SetTextColours(TextAttr colour, TextAttr mono) {
  state_->text_colours = Pair(colour, mono);
}

bool ScreenWindow::AddPrompt(std::string_view text, int position, TextAttr colour, TextAttr mono) {
  if (state_->console->batch()) return false;
  AddHeader(text, position, colour, mono);
  return true;
}

void ScreenWindow::AddHeader(std::string_view text, int position, TextAttr colour, TextAttr mono) {
  const Rect& f = state_->frame;
  const int width = f.width();
  const int length = static_cast<int>(text.size());
  const int leftmost = f.x1 + 1;
  int column = 0;
  switch (position) {
    case 2:
    case 5:
      column = leftmost;
      break;
    case 3:
    case 6:
      // In a frame over columns 10 to 50, a text of 11 characters starts at 11 + (39 - 11) / 2 =
      // 25 and ends at 35, with 14 cells free on either side. Text wider than the line starts at
      // leftmost.
      column = std::max(f.x1 + 1 + (width - 2 - length) / 2, leftmost);
      break;
    case 4:
    case 7:
      // Ends the text just before the right corner: 10 + 41 - 11 - 1 = 39, so it covers columns 39
      // to 49.
      column = std::max(f.x1 + width - length - 1, leftmost);
      break;
    default:
      return;  // no such place in the frame
  }
  const int row_offset = position <= 4 ? 0 : f.y2 - f.y1;
  // Stored relative to the frame's corner. Headers are drawn in the order added, so a later one
  // overwrites an earlier one where they meet.
  state_->headers.push_back(State::Header{std::string(text), Pair(colour, mono), column - f.x1,
                                          row_offset});
}

void ScreenWindow::AddShadow(int side, int style, TextAttr colour, TextAttr mono) {
  const Rect& f = state_->frame;
  const ColourPair colours = Pair(colour, mono);
  const bool blocks = style == 1;
  const int width = blocks ? 1 : 2;
  // Along the side, from one row below the top corner to the bottom row.
  const int x1 = side == 0 ? f.x2 + 1 : f.x1 - width;
  state_->shadows.push_back(State::ShadowStrip{blocks ? kFullBlock : kNotDrawn, colours,
                                               Rect{x1, f.y1 + 1, x1 + width - 1, f.y2}, {}});
  if (state_->last_error != 0) return;
  // Along the bottom, one row below the frame, shifted towards the side strip.
  const int shift = side == 0 ? width : -width;
  state_->shadows.push_back(State::ShadowStrip{blocks ? kUpperHalfBlock : kNotDrawn, colours,
                                               Rect{f.x1 + shift, f.y2 + 1, f.x2 + shift, f.y2 + 1},
                                               {}});
}

void ScreenWindow::EnableExplode(std::uint16_t delay_ms) { state_->explode_delay = delay_ms; }

void ScreenWindow::Display() {
  State& s = *state_;
  // A second call would save the window's own picture and settings as what lies beneath, and Erase
  // could no longer bring back the real ones.
  if (s.displayed) return;
  Console& console = *s.console;
  // Must be read before the calls below replace these settings.
  s.before = State::ConsoleState{console.window(), console.attribute(), console.cursor_column(),
                                 console.cursor_row(), console.cursor_shape()};
  console.HideCursor();
  console.set_window(s.interior);
  console.set_attribute(s.Pick(s.text_colours));
  console.MoveCursor(s.cursor_column, s.cursor_row);

  // Must come before any drawing, as both the animation and the frame overwrite these cells.
  s.under_frame = SaveCells(console.screen(), s.frame);
  s.displayed = true;
  if (s.explode_delay != 0) s.Open();
  s.DrawInterior();
  s.DrawDecorations();
  console.MoveCursor(s.cursor_column, s.cursor_row);
  console.NormalCursor();
}

void ScreenWindow::Erase() {
  State& s = *state_;
  if (!s.displayed) {
    s.last_error = kErrorNotDisplayed;
    return;
  }
  Console& console = *s.console;
  Screen& screen = console.screen();
  if ((s.options & KeepContents) != 0) {
    // Has to happen before the closing animation and the restore below wipe the interior.
    s.saved_interior = SaveCells(screen, s.interior);
    s.interior_saved = true;
    // The cursor is kept with the contents, so that the window shown again goes on where its
    // output stopped.
    if (Inside(s.interior, console.cursor_column(), console.cursor_row())) {
      s.cursor_column = console.cursor_column();
      s.cursor_row = console.cursor_row();
    }
  }
  // Last strip first, so that overlapping strips end with the cells from before the first one was
  // painted.
  for (auto strip = s.shadows.rbegin(); strip != s.shadows.rend(); ++strip) {
    RestoreCells(screen, strip->area, strip->saved);
  }
  if (s.explode_delay != 0) s.Close();
  // Needed after the animation too, which leaves its smallest rectangle on the screen.
  RestoreCells(screen, s.frame, s.under_frame);
  s.displayed = false;

  console.set_window(s.before.window);
  console.set_attribute(s.before.attr);
  console.MoveCursor(s.before.cursor_column, s.before.cursor_row);
  console.set_cursor_shape(s.before.shape);
}

bool ScreenWindow::displayed() const { return state_->displayed; }
int ScreenWindow::last_error() const { return state_->last_error; }
Rect ScreenWindow::interior() const { return state_->interior; }
Rect ScreenWindow::frame() const { return state_->frame; }

void DisplayWindow(ScreenWindow& window) { window.Display(); }
void EraseWindow(ScreenWindow& window) { window.Erase(); }

void DestroyWindow(std::unique_ptr<ScreenWindow>& window) {
  if (!window) return;
  // Erasing has to come first, since the destructor does not touch the screen and the saved cells
  // go with the window. The reset then leaves the caller's pointer empty, so a repeated call does
  // nothing.
  if (window->displayed()) window->Erase();
  window.reset();
}

}  // namespace varnex
