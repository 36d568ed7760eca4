#include "colorfile/color_viewer.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/scratch_dir.h"
#include "common/scripted_backend.h"
#include "screen/program_end.h"

namespace varnex {
namespace {

std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// A short first page that waits, then a page of 40 rows: longer than the 25-row screen.
std::string TwoPages() {
  std::string file = "@CLS@\r\n@1E@first page\r\n@PAUSE@@CLS@\r\n";
  for (int i = 1; i <= 40; ++i) file += "@07@row " + std::to_string(i) + "\r\n";
  return file + "@PAUSE@";
}

class ViewerTest : public ::testing::Test {
 protected:
  // Views the file with these keys queued; the frames presented are kept.
  void View(const std::string& file, std::string_view keys) {
    auto backend = std::make_unique<ScriptedBackend>(25);
    script_ = backend.get();
    script_->RecordFrames(true);
    script_->PushKeys(keys);
    console_ = std::make_unique<Console>(std::move(backend));
    const std::string name = dir_.Write("VARNEX.BBS", file);
    const int fd = ::open(name.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    try {
      ViewColorStream(*console_, fd, name);
    } catch (const ProgramEnd& end) {
      ended_ = end.exit_code;
    }
    ::close(fd);
  }
  // The frames shown while waiting for a key: those with the prompt on the bottom row.
  std::vector<Screen> Waits() const {
    std::vector<Screen> waits;
    for (const ScriptedBackend::Frame& frame : script_->frames()) {
      if (frame.screen.RowText(25).starts_with(kViewerPrompt)) waits.push_back(frame.screen);
    }
    return waits;
  }

  testing::ScratchDir dir_;
  ScriptedBackend* script_ = nullptr;
  std::unique_ptr<Console> console_;
  std::optional<int> ended_;
};

TEST_F(ViewerTest, PagesWaitsAndScreenfuls) {
  View(TwoPages(), "   ");
  const std::vector<Screen> waits = Waits();
  ASSERT_EQ(waits.size(), 3u);
  // The first page's "@PAUSE@": its text in its colours, the prompt in black on grey.
  EXPECT_EQ(Trimmed(waits[0].RowText(2)), "first page");
  EXPECT_EQ(waits[0].at(1, 2).attr, 0x1E);
  EXPECT_EQ(waits[0].at(1, 25).attr, 0x70);
  // A screenful of the long page: "@CLS@" cleared the first page; rows 1 to 23 of the file
  // below the empty first row, the prompt below them.
  EXPECT_EQ(Trimmed(waits[1].RowText(1)), "");
  EXPECT_EQ(Trimmed(waits[1].RowText(2)), "row 1");
  EXPECT_EQ(Trimmed(waits[1].RowText(24)), "row 23");
  // The last wait, after scrolling on: rows 17 to 40, so no row left the screen unseen.
  EXPECT_EQ(Trimmed(waits[2].RowText(1)), "row 17");
  EXPECT_EQ(Trimmed(waits[2].RowText(24)), "row 40");
  // The key removes the prompt: the last screen shows the page without it.
  ASSERT_TRUE(script_->last_frame());
  EXPECT_EQ(Trimmed(script_->last_frame()->screen.RowText(25)), "");
  EXPECT_EQ(Trimmed(script_->last_frame()->screen.RowText(24)), "row 40");
  EXPECT_EQ(script_->keys_left(), 0u);
  EXPECT_FALSE(ended_);
}

TEST_F(ViewerTest, ThePromptRowShowsThePromptAlone) {
  // Rows wider than the prompt: at a wait, nothing of the row under the prompt shows beside it.
  std::string file = "@CLS@";
  for (int i = 1; i <= 40; ++i) file += "@1E@row " + std::to_string(i) + " " + std::string(60, '#') + "\r\n";
  View(file + "@PAUSE@", "   ");
  const std::vector<Screen> waits = Waits();
  ASSERT_EQ(waits.size(), 2u);
  for (const Screen& wait : waits) {
    EXPECT_EQ(Trimmed(wait.RowText(25)), Trimmed(std::string(kViewerPrompt)));
    EXPECT_EQ(wait.at(80, 25), (Cell{' ', 0x07}));
  }
  // The key gives the row its cells back.
  ASSERT_TRUE(script_->last_frame());
  EXPECT_EQ(Trimmed(script_->last_frame()->screen.RowText(24)), "row 40 " + std::string(60, '#'));
}

TEST_F(ViewerTest, QOrEscEndsTheViewing) {
  for (std::string_view key : {"q", "Q", "\x1b"}) {
    View(TwoPages(), key);
    EXPECT_EQ(Waits().size(), 1u) << key;
    ASSERT_TRUE(script_->last_frame());
    EXPECT_EQ(Trimmed(script_->last_frame()->screen.RowText(2)), "first page") << key;
    EXPECT_FALSE(ended_);
  }
}

TEST_F(ViewerTest, EndOfInputGoesOnWithoutWaiting) {
  View(TwoPages(), "");
  ASSERT_TRUE(script_->last_frame());
  EXPECT_EQ(Trimmed(script_->last_frame()->screen.RowText(24)), "row 40");
}

TEST_F(ViewerTest, CtrlCEndsTheProgram) {
  auto backend = std::make_unique<ScriptedBackend>(25);
  ScriptedBackend& script = *backend;
  script.PushBreak();
  Console console(std::move(backend));
  const std::string name = dir_.Write("VARNEX.BBS", TwoPages());
  const int fd = ::open(name.c_str(), O_RDONLY);
  try {
    ViewColorStream(console, fd, name);
    ADD_FAILURE() << "the viewing went on";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exit_code, 130);
  }
  ::close(fd);
  EXPECT_TRUE(script.released());
}

TEST_F(ViewerTest, GlyphsColoursAndLongLines) {
  View("@1A@\xC9\xCD\x10@4E@" + std::string(85, '\xDB'), "");
  ASSERT_TRUE(script_->last_frame());
  const Screen& screen = script_->last_frame()->screen;
  EXPECT_EQ(screen.at(1, 1), (Cell{'\xC9', 0x1A}));
  EXPECT_EQ(screen.at(3, 1), (Cell{'\x10', 0x1A}));
  EXPECT_EQ(screen.at(80, 1), (Cell{'\xDB', 0x4E}));
  // Past the 80th column the line goes on in the next row.
  EXPECT_EQ(screen.at(8, 2), (Cell{'\xDB', 0x4E}));
  EXPECT_EQ(screen.at(9, 2), (Cell{' ', 0x07}));
}

}  // namespace
}  // namespace varnex
