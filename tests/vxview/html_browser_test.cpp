// The HTML page of the sample board's display file in a real browser (Debian's headless
// Chromium): a screenshot shows the boxes in their colours, at a desktop's width and scaled
// down to a phone's, and the page's text holds the figure lines.

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#if VXVIEW_HAVE_PNG
#include <png.h>
#endif

#include "../colorfile/test_sources.h"
#include "common/missing_tool.h"
#include "run_vxview.h"

namespace varnex::testing {
namespace {

std::string FindChromium() {
  for (const char* name : {"/usr/bin/chromium", "/usr/bin/chromium-browser"}) {
    if (::access(name, X_OK) == 0) return name;
  }
  return {};
}

// Runs Chromium headless on the page with the flags that keep it from the network and from
// any profile but a fresh one; false when it failed. Scroll bars are hidden unless asked for
// (a desktop's, which take room beside the page).
bool RunChromium(const std::string& chromium, const std::string& page, const std::string& action,
                 const std::string& stdout_file, const ScratchDir& dir, bool scroll_bars = false) {
  std::string command = "timeout 120 '" + chromium +
                        "' --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking"
                        " --disable-component-update --disable-sync" +
                        std::string(scroll_bars ? "" : " --hide-scrollbars") +
                        " --user-data-dir='" + dir.file("profile-" + std::to_string(std::rand())) + "'";
  if (::geteuid() == 0) command += " --no-sandbox";  // Chromium refuses to run as root otherwise
  command += " " + action + " 'file://" + page + "' >'" + stdout_file + "' 2>'" + dir.file("chromium.err") + "'";
  return std::system(command.c_str()) == 0;
}

struct Rgb {
  int r, g, b;
};

#if VXVIEW_HAVE_PNG
struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  Rgb at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
  }
};

bool ReadPng(const std::string& file, Image& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, file.c_str())) return false;
  png.format = PNG_FORMAT_RGBA;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgba.resize(PNG_IMAGE_SIZE(png));
  return png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr) != 0;
}

// The pixels of exactly this colour, and the leftmost and rightmost column holding one.
struct ColourSpan {
  long count = 0;
  int left = -1, right = -1;
};
ColourSpan Find(const Image& image, Rgb colour) {
  ColourSpan span;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const Rgb p = image.at(x, y);
      if (p.r != colour.r || p.g != colour.g || p.b != colour.b) continue;
      ++span.count;
      if (span.left < 0 || x < span.left) span.left = x;
      if (x > span.right) span.right = x;
    }
  }
  return span;
}

// The longest run, along one pixel row (or down one pixel column), of a single grey that is
// none of the 16 DOS colours: a scroll bar's track. Glyph edges smoothed into other colours
// make only short runs, and the edges of the boxes' lines, which may be long, are smoothed
// into the box's blue.
int LongestForeignRun(const Image& image, bool down = false) {
  static constexpr Rgb kDosColours[] = {
      {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA}, {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA},
      {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA}, {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
      {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF}};
  const auto same = [](Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
  int longest = 0;
  const int lines = down ? image.width : image.height, along = down ? image.height : image.width;
  const auto at = [&](int line, int i) { return down ? image.at(line, i) : image.at(i, line); };
  for (int y = 0; y < lines; ++y) {
    for (int x = 0; x < along;) {
      const Rgb colour = at(y, x);
      int end = x + 1;
      while (end < along && same(at(y, end), colour)) ++end;
      bool dos = false;
      for (const Rgb d : kDosColours) dos |= same(d, colour);
      const bool grey = colour.r == colour.g && colour.g == colour.b;
      if (!dos && grey) longest = std::max(longest, end - x);
      x = end;
    }
  }
  return longest;
}
#endif

class HtmlInChromium : public ::testing::Test {
 protected:
  void SetUp() override {
    chromium_ = FindChromium();
    if (chromium_.empty()) {
      VARNEX_SKIP_WITHOUT_TOOL("Chromium is not installed, so the HTML page is not checked in a browser: "
                               "run tools/test.sh as root (it installs it) or apt-get install chromium");
    }
    const std::string source = dir_.Write("VARNEX.BBS", SampleBoardDisplayFile());
    page_ = dir_.file("varnex.html");
    const VxviewResult run = RunVxviewProgram({"--to", "html", "-o", page_, source});
    ASSERT_EQ(run.exit_code, 0) << run.err;
  }

  ScratchDir dir_;
  std::string chromium_;
  std::string page_;
};

TEST_F(HtmlInChromium, TextHoldsTheFigureLines) {
  const std::string dom_file = dir_.file("dom.html");
  ASSERT_TRUE(RunChromium(chromium_, page_, "--dump-dom", dom_file, dir_)) << ReadFile(dir_.file("chromium.err"));
  // The page's text: the DOM without its tags.
  std::string text;
  const std::string dom = ReadFile(dom_file);
  for (std::size_t i = 0; i < dom.size(); ++i) {
    if (dom[i] == '<') {
      i = dom.find('>', i);
      if (i == std::string::npos) break;
      continue;
    }
    text += dom[i];
  }
  EXPECT_NE(dom.find("<title>VARNEX.BBS</title>"), std::string::npos) << "the title is the file's name";
  for (const char* line : {
           "\xE2\x95\x91      4064   -   messages processed by Sorrel!                          \xE2\x95\x91",
           "      1.85   -   percent of incoming messages that were duplicated.     ",
           "        13   -   days of activity in the log. (03/01/93 - 03/14/93).    ",
           "         59 - NETMAIL                     184 - LOCAL_CHAT             ",
           "        124 \xE2\x96\xBA VIRUS_INFO                  189 \xE2\x96\xBA LINUX",
       }) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
}

// Each screen's block fits the page's width also where a scroll bar takes room beside the
// page (a desktop's narrow window): it is never cut off and never scrolls on its own, so no
// scroll bar's track runs across a screenshot.
TEST_F(HtmlInChromium, ScreensFitTheWidthBesideAScrollBar) {
#if !VXVIEW_HAVE_PNG
  VARNEX_SKIP_WITHOUT_TOOL("libpng (libpng-dev) was not found when the tests were built: the screenshot is not read");
#else
  for (const int width : {360, 1000}) {
    const std::string png = dir_.file("bars-" + std::to_string(width) + ".png");
    // Short enough for the page to need a vertical scroll bar.
    const std::string action = "--window-size=" + std::to_string(width) + ",300 --screenshot='" + png + "'";
    ASSERT_TRUE(RunChromium(chromium_, page_, action, dir_.file("shot.out"), dir_, true))
        << ReadFile(dir_.file("chromium.err"));
    Image image;
    ASSERT_TRUE(ReadPng(png, image)) << png;
    EXPECT_LT(LongestForeignRun(image), width / 2) << width << " px";
  }
#endif
}

// A box that fills the screen's width and ends on its last row: the drawn lines reach a
// little beyond their cells, and still the block neither scrolls nor shows a scroll bar.
TEST_F(HtmlInChromium, ABoxAtTheScreensEdgesMakesNoScrollBar) {
#if !VXVIEW_HAVE_PNG
  VARNEX_SKIP_WITHOUT_TOOL("libpng (libpng-dev) was not found when the tests were built: the screenshot is not read");
#else
  const std::string box = "@CLS@@1F@\xC9" + std::string(78, '\xCD') + "\xBB@1F@\xBA" + std::string(78, ' ') + "\xBA@1F@\xC8" +
                          std::string(78, '\xCD') + "\xBC";
  const std::string page = dir_.file("box.html");
  const VxviewResult run = RunVxviewProgram({"--to", "html", "-o", page, dir_.Write("BOX.BBS", box)});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  for (const int width : {360, 1000}) {
    const std::string png = dir_.file("box-" + std::to_string(width) + ".png");
    // Tall enough for the page: the window itself needs no scroll bar.
    const std::string action = "--window-size=" + std::to_string(width) + ",400 --screenshot='" + png + "'";
    ASSERT_TRUE(RunChromium(chromium_, page, action, dir_.file("shot.out"), dir_, true)) << ReadFile(dir_.file("chromium.err"));
    Image image;
    ASSERT_TRUE(ReadPng(png, image)) << png;
    EXPECT_LT(LongestForeignRun(image), 20) << width << " px";
    EXPECT_LT(LongestForeignRun(image, true), 20) << width << " px";
  }
#endif
}

TEST_F(HtmlInChromium, ScreenshotShowsTheBoxColours) {
#if !VXVIEW_HAVE_PNG
  VARNEX_SKIP_WITHOUT_TOOL("libpng (libpng-dev) was not found when the tests were built: the screenshot is not read");
#else
  // The DOS colours of the boxes: blue interiors, light green frames, the cyan page header,
  // the green section titles, yellow numbers.
  const Rgb kBlue{0x00, 0x00, 0xAA}, kLightGreen{0x55, 0xFF, 0x55}, kCyan{0x00, 0xAA, 0xAA},
      kGreen{0x00, 0xAA, 0x00}, kYellow{0xFF, 0xFF, 0x55};
  struct Width {
    int width;
    int height;
  };
  for (const Width size : {Width{1000, 1400}, Width{390, 844}}) {
    const std::string png = dir_.file("shot-" + std::to_string(size.width) + ".png");
    const std::string action =
        "--window-size=" + std::to_string(size.width) + "," + std::to_string(size.height) + " --screenshot='" + png + "'";
    ASSERT_TRUE(RunChromium(chromium_, page_, action, dir_.file("shot.out"), dir_)) << ReadFile(dir_.file("chromium.err"));
    Image image;
    ASSERT_TRUE(ReadPng(png, image)) << png;
    ASSERT_EQ(image.width, size.width);
    // The backgrounds are solid at any size; the glyphs keep their exact colours only where
    // they are large enough not to be smoothed away entirely.
    std::vector<Rgb> colours = {kBlue, kCyan, kGreen};
    if (size.width >= 1000) colours.insert(colours.end(), {kLightGreen, kYellow});
    for (const Rgb colour : colours) {
      EXPECT_GT(Find(image, colour).count, 50) << size.width << " px: colour " << colour.r << "," << colour.g << "," << colour.b;
    }
    // The blue box lies wholly inside the window and fills most of its width: the block
    // scales down to a phone's width instead of running off to the right.
    const ColourSpan blue = Find(image, kBlue);
    EXPECT_GT(blue.left, 0) << size.width;
    EXPECT_LT(blue.right, image.width - 1) << size.width;
    if (size.width < 500) {
      EXPECT_GT(blue.right - blue.left, image.width * 8 / 10);
    }
  }
#endif
}


#if VXVIEW_HAVE_PNG
// Whether p is the background b darkened (b times a factor below 0.93, black included): what
// shows between two rows whose backgrounds do not meet.
bool DarkenedBackground(Rgb p, Rgb b) {
  const int channels[3][2] = {{p.r, b.r}, {p.g, b.g}, {p.b, b.b}};
  double factor = -1;
  for (const auto& [pc, bc] : channels) {
    if (bc == 0) {
      if (pc > 8) return false;
    } else {
      const double f = static_cast<double>(pc) / bc;
      if (factor >= 0 && std::abs(f - factor) > 0.06) return false;
      factor = f;
    }
  }
  return factor < 0.93;
}

bool Near(Rgb p, Rgb q, int tolerance) {
  return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance && std::abs(p.b - q.b) <= tolerance;
}

// Dark lines between two rows of the same background: a horizontal run, at least min_run pixels
// long, of that background darkened, with the background itself directly above and below (the
// line at most 4 pixels tall). Gives the first one found as "x,y", or an empty text.
std::string FindDarkSeam(const Image& image, Rgb background, int min_run) {
  for (int y = 1; y + 1 < image.height; ++y) {
    int run = 0;
    for (int x = 0; x < image.width; ++x) {
      bool seam = DarkenedBackground(image.at(x, y), background);
      if (seam) {
        int above = y - 1, below = y + 1;
        while (above > 0 && y - above < 4 && DarkenedBackground(image.at(x, above), background)) --above;
        while (below + 1 < image.height && below - y < 4 && DarkenedBackground(image.at(x, below), background)) ++below;
        seam = Near(image.at(x, above), background, 4) && Near(image.at(x, below), background, 4);
      }
      run = seam ? run + 1 : 0;
      if (run == min_run) return std::to_string(x - run + 1) + "," + std::to_string(y);
    }
  }
  return {};
}

// How far p lies from the background b toward the line colour l (0: background, 1: line), or
// -1 when p is no mixture of the two (another glyph or colour).
double LineCoverage(Rgb p, Rgb b, Rgb l) {
  const double d[3] = {static_cast<double>(l.r - b.r), static_cast<double>(l.g - b.g), static_cast<double>(l.b - b.b)};
  const double v[3] = {static_cast<double>(p.r - b.r), static_cast<double>(p.g - b.g), static_cast<double>(p.b - b.b)};
  const double a = (v[0] * d[0] + v[1] * d[1] + v[2] * d[2]) / (d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  for (int c = 0; c < 3; ++c) {
    if (std::abs(v[c] - a * d[c]) > 24) return -1;
  }
  return std::clamp(a, 0.0, 1.0);
}

struct Lines {
  int found = 0;    // pixel columns (or rows) that carry a line
  std::string gap;  // the first gap found, as "x,y", or empty
};

// The lines of colour l on the background b (as their map of coverage shows them) that run down
// the image (or along its rows):
// pixel columns (rows) in which a thin line (with the background at most `width` pixels away
// on either side) covers at least 85 % of a stretch of at least min_length pixels. Between
// the first and the last thin pixel of the stretch that are covered as the column is covered
// along its line (its median), a pixel less covered by a quarter or more is a gap.
// How far each pixel lies from b toward l, in percent, or -1 where it is no mixture of the two.
struct CoverageMap {
  int width = 0, height = 0;
  std::vector<signed char> percent;
  CoverageMap(const Image& image, Rgb b, Rgb l) : width(image.width), height(image.height) {
    percent.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const double c = LineCoverage(image.at(x, y), b, l);
        percent[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
            static_cast<signed char>(c < 0 ? -1 : std::lround(c * 100));
      }
    }
  }
  int at(int x, int y) const {
    return percent[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
};

Lines FindLines(const CoverageMap& map, int min_length, int width, bool down) {
  Lines lines;
  const int across = down ? map.width : map.height, along = down ? map.height : map.width;
  const auto coverage = [&](int line, int i) -> int {
    if (line < 0 || line >= across) return -1;
    return down ? map.at(line, i) : map.at(i, line);
  };
  const auto thin = [&](int line, int i) {
    bool before = false, after = false;
    for (int k = 1; k <= width && !(before && after); ++k) {
      const int b1 = coverage(line - k, i), a1 = coverage(line + k, i);
      before = before || (b1 >= 0 && b1 <= 10);
      after = after || (a1 >= 0 && a1 <= 10);
    }
    return before && after;
  };
  for (int line = 0; line < across; ++line) {
    for (int start = 0; start < along;) {
      if (coverage(line, start) < 50) {
        ++start;
        continue;
      }
      // A stretch: covered pixels with at most 8 less covered ones between two of them.
      int end = start, thin_pixels = 0;
      std::vector<int> stretch;
      for (int i = start; i < along && i - end <= 8; ++i) {
        if (coverage(line, i) >= 50) {
          end = i;
          thin_pixels += thin(line, i);
        }
      }
      const int length = end - start + 1;
      if (length >= min_length && thin_pixels * 100 >= length * 85) {
        ++lines.found;
        for (int i = start; i <= end; ++i) stretch.push_back(coverage(line, i));
        std::nth_element(stretch.begin(), stretch.begin() + length / 2, stretch.end());
        const int full = stretch[static_cast<std::size_t>(length / 2)] - 25;
        // The line's ends may be smoothed, or meet the lines across it; in between it is
        // covered all along.
        int first = start, last = end;
        while (first < last && (coverage(line, first) < full || !thin(line, first))) ++first;
        while (last > first && (coverage(line, last) < full || !thin(line, last))) --last;
        for (int i = first; i <= last && lines.gap.empty(); ++i) {
          if (coverage(line, i) < full) {
            lines.gap = down ? std::to_string(line) + "," + std::to_string(i) : std::to_string(i) + "," + std::to_string(line);
          }
        }
      }
      start = end + 1;
    }
  }
  return lines;
}

// The height of a screen row in the screenshot: the page header box at the top of the first
// screen (three rows of blue lines and text on cyan, smoothed into each other), divided by three.
double RowHeight(const Image& image) {
  const Rgb kCyan{0x00, 0xAA, 0xAA}, kBlue{0x00, 0x00, 0xAA};
  int first = -1, last = -1;
  for (int y = 0; y < image.height; ++y) {
    int cyan = 0;
    for (int x = 0; x < image.width; ++x) cyan += LineCoverage(image.at(x, y), kCyan, kBlue) >= 0;
    if (cyan * 10 >= image.width * 3) {
      if (first < 0) first = y;
      last = y;
    } else if (first >= 0) {
      break;
    }
  }
  return first < 0 ? 0 : (last - first + 1) / 3.0;
}
#endif

#if VXVIEW_HAVE_PNG
// What shows a seam in a screenshot of the sample board's page, each as one line (empty when
// none): a dark line between two rows of a box, a gap in one of its lines. So that the scan
// cannot pass by finding nothing, too few lines found is reported too.
std::vector<std::string> Seams(const Image& image) {
  const Rgb kBlue{0x00, 0x00, 0xAA}, kCyan{0x00, 0xAA, 0xAA}, kGreen{0x00, 0xAA, 0x00}, kLightGreen{0x55, 0xFF, 0x55};
  std::vector<std::string> seams;
  const double row = RowHeight(image);
  if (row <= 4) return {"the page header is not where it belongs"};
  // A seam runs along the row: longer than a glyph's stroke is wide.
  const int min_run = std::max(4, static_cast<int>(row / 2));
  for (const auto& [background, name] : {std::pair{kBlue, "blue"}, std::pair{kCyan, "cyan"}, std::pair{kGreen, "green"}}) {
    const std::string at = FindDarkSeam(image, background, min_run);
    if (!at.empty()) seams.push_back(std::string("a dark line between two rows on ") + name + " at " + at);
  }
  // The double frames of the boxes (two lines on each side, each at least a pixel wide) and
  // the single lines of the page headers (whose sides run from the middle of its first row to
  // the middle of its third), down the page and along it.
  const CoverageMap frame_map(image, kBlue, kLightGreen), edge_map(image, kCyan, kBlue);
  const int width = std::max(3, static_cast<int>(row / 2));
  for (const bool down : {true, false}) {
    const std::string way = down ? "vertical" : "horizontal";
    for (const auto& [lines, name] : {std::pair{FindLines(frame_map, static_cast<int>(row * 3), width, down), "a frame"},
                                      std::pair{FindLines(edge_map, static_cast<int>(row * 1.5), width, down), "a page header"}}) {
      if (lines.found < 4) seams.push_back(std::to_string(lines.found) + " pixel lines of " + name + "'s " + way + " lines found");
      if (!lines.gap.empty()) seams.push_back("a gap in " + std::string(name) + "'s " + way + " line at " + lines.gap);
    }
  }
  return seams;
}
#endif

// No seams at any size: between two rows of a box no dark line shows (the rows' backgrounds
// meet), and the boxes' lines run through the rows, and from cell to cell along a row, without
// a gap, at widths from a phone's to a desktop's and at the device scale factors of common
// screens.
TEST_F(HtmlInChromium, BoxesShowNoSeamsAtAnySize) {
#if !VXVIEW_HAVE_PNG
  VARNEX_SKIP_WITHOUT_TOOL("libpng (libpng-dev) was not found when the tests were built: the screenshot is not read");
#else
  struct Shot {
    int width;
    double scale;
  };
  std::vector<Shot> shots;
  for (const int width : {320, 353, 390, 412, 777, 1280, 1920}) {
    for (const double scale : {1.0, 2.0, 2.625, 3.0}) shots.push_back({width, scale});
  }
  // Each shot holds the first two screens; four are taken and scanned at a time.
  const auto scan = [this](Shot shot, std::size_t i) -> std::vector<std::string> {
    const std::string png = dir_.file("seams-" + std::to_string(i) + ".png");
    std::ostringstream action;
    action << "--force-device-scale-factor=" << shot.scale << " --window-size=" << shot.width << ","
           << std::min(shot.width * 13 / 10, 1100) << " --screenshot='" << png << "'";
    if (!RunChromium(chromium_, page_, action.str(), dir_.file("seams-" + std::to_string(i) + ".out"), dir_)) {
      return {"no screenshot: " + ReadFile(dir_.file("chromium.err"))};
    }
    Image image;
    if (!ReadPng(png, image)) return {"the screenshot cannot be read"};
    if (image.width != static_cast<int>(std::lround(shot.width * shot.scale))) return {"the screenshot is not to scale"};
    return Seams(image);
  };
  for (std::size_t first = 0; first < shots.size(); first += 4) {
    std::vector<std::future<std::vector<std::string>>> running;
    for (std::size_t i = first; i < std::min(first + 4, shots.size()); ++i) {
      running.push_back(std::async(std::launch::async, scan, shots[i], i));
    }
    for (std::size_t i = first; i < std::min(first + 4, shots.size()); ++i) {
      EXPECT_EQ(running[i - first].get(), std::vector<std::string>{})
          << shots[i].width << " px at scale " << shots[i].scale;
    }
  }
#endif
}

}  // namespace
}  // namespace varnex::testing
