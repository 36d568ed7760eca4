// The HTML page of the sample board's display file in a real browser (Debian's headless
// Chromium): a screenshot shows the boxes in their colours, at a desktop's width and scaled
// down to a phone's, and the page's text holds the figure lines.

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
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

// The longest run, along one pixel row, of a single colour that is none of the 16 DOS colours:
// a scroll bar's track. Glyph edges smoothed into other colours make only short runs.
int LongestForeignRun(const Image& image) {
  static constexpr Rgb kDosColours[] = {
      {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA}, {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA},
      {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA}, {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
      {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF}};
  const auto same = [](Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
  int longest = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width;) {
      const Rgb colour = image.at(x, y);
      int end = x + 1;
      while (end < image.width && same(image.at(end, y), colour)) ++end;
      bool dos = false;
      for (const Rgb d : kDosColours) dos |= same(d, colour);
      if (!dos) longest = std::max(longest, end - x);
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

}  // namespace
}  // namespace varnex::testing
