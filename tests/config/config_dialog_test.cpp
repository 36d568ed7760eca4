/*
 * Runs the configuration dialogue on a scripted console, in a scratch directory that holds a
 * made-up VARNEX.EXE, and compares the transcript, the block in memory and the block in the file.
 * A run ends with a ProgramEnd exception, which Run turns into an exit code. Config() is shared by
 * the whole program, so the fixture saves it and puts it back, and tests that loop over cases
 * reset it and the file for each case. Image() copies the block as it is at that moment, so a test
 * changes Config() first and writes the file afterwards.
 */
#include "config/config_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/scripted_backend.h"
#include "config/config_block.h"
#include "executable_image.h"
#include "files/io_error.h"
#include "screen/console.h"
#include "screen/program_end.h"

namespace varnex {
namespace {

using testing::Bytes;
using testing::ReadBytes;
using testing::WriteBytes;

constexpr std::size_t kBlockAt = 3000;  // where the block lies in the test's VARNEX.EXE

const std::string kHeading = "VARNEX v1.0 - (c) The VARNEX developers. All rights reserved\r\n\r\n"
                             "Configuration Routine\r\n\r\n";

// Screen rows of the dialogue: the heading on row 1, the title on row 3, then each question on
// its own row with its hint and answer on the next.
int QuestionRow(int question) { return 5 + 2 * question; }

// Keeps the low four bits of the attribute, the foreground colour, so that the checks do not
// depend on the background.
int Foreground(const Console& console, int column, int row) { return console.screen().at(column, row).attr & 0x0F; }

class ConfigDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Config();
    WriteBytes(exe_, Image());
  }
  // The dialogue writes its answers into the program-wide block, and later tests in the same
  // process would otherwise start from them.
  void TearDown() override { Config() = saved_; }

  // An executable image with the block as it is in memory now.
  static Bytes Image() {
    // The filler around the block makes the program find it by searching; StoredBlock reads
    // straight at kBlockAt, so it does not rely on that search.
    Bytes image = testing::Filler(8000);
    testing::Put(image, kBlockAt, testing::BlockBytes(Config()));
    return image;
  }

  // Runs the dialogue in the scratch directory on a scripted console and gives its exit code.
  int Run(std::string_view keys, const std::vector<std::string>& lines = {},
          std::optional<std::string_view> log_name = std::nullopt) {
    auto backend = std::make_unique<ScriptedBackend>();
    // The pointer is taken before the console takes over the back end. It stays good after Run
    // returns, since console_ keeps the console, but the next Run replaces both.
    script_ = backend.get();
    console_ = std::make_unique<Console>(std::move(backend));
    script_->PushKeys(keys);
    if (!lines.empty()) script_->PushLines(lines);
    // The dialogue looks for VARNEX.EXE in the current directory. The scope ends on every way out
    // of this function, so the old directory is back before the caller goes on.
    testing::InDirectory here(dir_.path());
    try {
      ConfigureInteractively(*console_, log_name);
    } catch (const ProgramEnd& end) {
      return end.exit_code;
    }
    // ConfigureInteractively must end by throwing ProgramEnd; an ordinary return is a failure, and
    // -1 matches none of the exit codes the tests expect.
    ADD_FAILURE() << "the dialogue came back to its caller";
    return -1;
  }

  ConfigBlock StoredBlock() const { return testing::BlockAt(ReadBytes(exe_), kBlockAt); }

  testing::ScratchDir dir_;
  std::filesystem::path exe_ = dir_ / "VARNEX.EXE";
  ConfigBlock saved_{};
  std::unique_ptr<Console> console_;
  ScriptedBackend* script_ = nullptr;
};

TEST_F(ConfigDialogTest, TranscriptShowsQuestionsHintsAndCurrentValues) {
  Config().LogFileName.assign("other.log");  // as the option /F leaves it in memory
  WriteBytes(exe_, Image());

  // Six answers, one for each question: a bare Enter for the first, third, fifth and sixth, and
  // typed text for the second and fourth.
  EXPECT_EQ(Run("\rAREAS.BBS\r\rMAPLE RIDGE\r\r\r"), 0);

  const std::string expected = kHeading +
                               "Enter the name of the Sorrel log.\r\n"
                               "(12 characters) [other.log] : \r\n"
                               "Enter the name of the Areas.bbs file.\r\n"
                               "(12 characters) [areas.bbs] : AREAS.BBS\r\n"
                               "Enter the path/name of the output file.\r\n"
                               "(16 characters) [VARNEX.BBS] : \r\n"
                               "Enter your BBS Name.\r\n"
                               "(45 characters) [OAKDALE BBS] : MAPLE RIDGE\r\n"
                               "Enter your BBS phone number.\r\n"
                               "(16 characters) [1-555-010-0199] : \r\n"
                               "Enter your @COLOR@ screen viewer name.\r\n"
                               "(12 characters) [ATVIEW.EXE] : \r\n";
  EXPECT_EQ(script_->text(), expected);

  EXPECT_EQ(Foreground(*console_, 1, 1), 14);
  EXPECT_EQ(Foreground(*console_, 1, 3), 15);
  // Questions count from 0 here, so question 1 is the areas file: its question stands on row 7,
  // its hint and answer on row 8.
  const int hint_row = QuestionRow(1) + 1;
  EXPECT_EQ(console_->screen().RowText(hint_row).substr(0, 39), "(12 characters) [areas.bbs] : AREAS.BBS");
  EXPECT_EQ(Foreground(*console_, 1, QuestionRow(1)), 11) << "question";
  // "(12 characters) [areas.bbs] : " is 30 characters long, so column 30 is the last one of the
  // hint, and the nine typed characters fill columns 31 to 39.
  EXPECT_EQ(Foreground(*console_, 30, hint_row), 11) << "hint, value and the blank after the colon";
  EXPECT_EQ(Foreground(*console_, 31, hint_row), 10) << "the typed answer";
  EXPECT_EQ(Foreground(*console_, 39, hint_row), 10);

  const ConfigBlock stored = StoredBlock();
  EXPECT_EQ(stored.LogFileName.view(), "other.log");
  EXPECT_EQ(stored.AreasFileName.view(), "AREAS.BBS");
  EXPECT_EQ(stored.BbsName.view(), "MAPLE RIDGE");
  EXPECT_EQ(testing::BlockBytes(stored), testing::BlockBytes(Config()));
}

TEST_F(ConfigDialogTest, EnterEverywhereKeepsTheValuesAndStoresTheBlock) {
  struct Case {
    std::int16_t before, after;
  };
  // Only a count of exactly 0 is repaired.
  for (const Case& c : {Case{0, 1}, Case{5, 5}, Case{-3, -3}}) {
    SCOPED_TRACE(::testing::Message() << "RunCount " << c.before);
    Config() = saved_;
    Config().RunCount = c.before;
    WriteBytes(exe_, Image());
    // The expected block is a full copy with only the count changed, so the comparisons below also
    // catch a change to any other field or pad byte.
    ConfigBlock expected = Config();
    expected.RunCount = c.after;

    EXPECT_EQ(Run("\r\r\r\r\r\r"), 0);
    EXPECT_EQ(testing::BlockBytes(Config()), testing::BlockBytes(expected));
    EXPECT_EQ(testing::BlockBytes(StoredBlock()), testing::BlockBytes(expected));
    // Each of the six questions took exactly one Enter; a question more or less would leave a key
    // over or change the exit.
    EXPECT_EQ(script_->keys_left(), 0u);
  }
}

TEST_F(ConfigDialogTest, AnswersReplaceValuesCutToTheFieldsCapacity) {
  // The order is that of the questions. The same number picks the slot in the answers and in the
  // array of values read back below, so the three must stay in step.
  enum Field { Log, Areas, Output, Board, Phone, Viewer };
  struct Case {
    const char* what;
    Field field;
    std::string answer;
    std::string stored;
    bool as_line = false;  // from input that is not a terminal, which can carry control codes
  };
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  // 52 letters and 48 more make exactly 100 characters, which fit the 255 of the output name.
  const std::string hundred = letters + letters.substr(0, 48);
  // An answer replaces the value only when it is above one blank, compared by unsigned codes:
  // empty text, " " and "\x1f" keep the value, while " 7" and "\x80BBS" are taken. Two separate
  // cuts apply. The line input stops at 126 characters, so 130 typed ones lose the last 4; the
  // field then cuts to its own capacity, so 20 characters for the phone number become 16.
  const Case cases[] = {
      {"12 characters for the log name", Log, letters.substr(0, 12), letters.substr(0, 12)},
      {"letter case as typed", Log, "Sr.Log", "Sr.Log"},
      {"100 characters for the output name, although the hint says 16", Output, hundred, hundred},
      {"130 typed characters: the line input takes 126", Output, hundred + std::string(30, 'x'),
       hundred + std::string(26, 'x')},
      {"50 characters for the board name", Board, letters.substr(0, 50), letters.substr(0, 45)},
      {"20 characters for the phone number", Phone, "+1 (555) 010-0199 x2", "+1 (555) 010-019"},
      {"12 characters for the viewer", Viewer, "VIEWER12.EXE", "VIEWER12.EXE"},
      {"one blank keeps the value", Areas, " ", "areas.bbs"},
      {"leading blanks are kept", Areas, "  AREAS.BBS", "  AREAS.BBS"},
      {"a blank and one more character", Phone, " 7", " 7"},
      {"a line led by a control code keeps the value", Log, "\x01" "abc", "sr.log", true},
      {"a line of a control code alone keeps the value", Board, "\x1f", "OAKDALE BBS", true},
      {"a line led by code 128 is taken", Board, "\x80" "BBS", "\x80" "BBS", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Config() = saved_;
    WriteBytes(exe_, Image());
    std::vector<std::string> answers(6);
    answers[c.field] = c.answer;
    std::string keys;
    if (!c.as_line) {
      for (const std::string& answer : answers) keys += answer + "\r";
    }
    // With a line case the key queue stays empty and all six answers go in as lines; the five
    // empty ones keep their values.
    EXPECT_EQ(Run(keys, c.as_line ? answers : std::vector<std::string>{}), 0);

    ConfigBlock& block = Config();
    // The views point into the block in memory, so they are taken after the run, when the answers
    // are in place.
    const std::string_view values[] = {block.LogFileName.view(), block.AreasFileName.view(),
                                       block.OutputFileName.view(), block.BbsName.view(),
                                       block.BbsPhone.view(), block.ViewerName.view()};
    EXPECT_EQ(values[c.field], c.stored);
    EXPECT_EQ(testing::BlockBytes(StoredBlock()), testing::BlockBytes(block));
  }
}

// A log, areas file or viewer name longer than its 12-character field would name another file
// once cut: typed at the keyboard it is refused with a line naming the limit and the question is
// asked again; fed on standard input the dialogue ends there with exit code 64, storing nothing.
TEST_F(ConfigDialogTest, NamesLongerThanTheirFieldAreRefused) {
  const std::string kRefusal = "The name is too long: it may have at most 12 characters.\r\n";
  struct Case {
    const char* what;
    int question;  // 1, 2 or 6
    std::string answer;
    std::optional<std::string_view> log_name = std::nullopt;
  };
  const Case cases[] = {
      {"a log name of 19 characters", 1, "sorrel-activity.log"},
      {"an areas file name of 13 characters", 2, "AREAS.BBS.OLD"},
      {"a viewer name of 13 characters", 6, "VIEWER123.EXE"},
      // The current value is the log given with "/F" before "/INIT": kept with Enter, it is
      // just as long.
      {"Enter on a long log path given before", 1, "", "/srv/bbs/logs/sorrel-activity.log"},
  };
  // Questions count from 1 in this test, and the unused slots are empty so that the question
  // number can serve as the index.
  const std::string questions[] = {"", "Enter the name of the Sorrel log.\r\n", "Enter the name of the Areas.bbs file.\r\n",
                                   "", "", "", "Enter your @COLOR@ screen viewer name.\r\n"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Config() = saved_;
    WriteBytes(exe_, Image());
    const Bytes before = ReadBytes(exe_);

    // At the keyboard: refused, asked again, and the next answer of 12 characters is taken.
    std::vector<std::string> answers(7, "");
    // The refused question uses up two lines, the long answer and then the short one, so seven
    // Enters go in for six questions. The loop below adds the last Enter of each answer.
    answers[c.question] = c.answer + "\rSHORTER.NAME";
    std::string keys;
    for (int q = 1; q <= 6; ++q) keys += answers[q] + "\r";
    EXPECT_EQ(Run(keys, {}, c.log_name), 0);
    const std::string& text = script_->text();
    // The brackets show the log name handed to the dialogue when there is one, and otherwise the
    // default from the block.
    const std::string current = c.question == 1 ? std::string(c.log_name.value_or("sr.log"))
                                : c.question == 2 ? "areas.bbs" : "ATVIEW.EXE";
    const std::string refused = questions[c.question] + "(12 characters) [" + current + "] : " + c.answer + "\r\n" +
                                kRefusal + questions[c.question] + "(12 characters) [" + current +
                                "] : SHORTER.NAME\r\n";
    EXPECT_NE(text.find(refused), std::string::npos) << text;
    // The line feeds before the refusal give its row as long as the screen has not scrolled. For
    // question 1 there are four from the heading and two from the question and its hint, so the
    // refusal stands on row 7.
    const int refusal_row = static_cast<int>(std::count(text.begin(), text.begin() + text.find(kRefusal), '\n')) + 1;
    EXPECT_EQ(Foreground(*console_, 1, refusal_row), 13) << "in the warning colour";
    EXPECT_EQ(script_->keys_left(), 0u);
    const ConfigBlock stored = StoredBlock();
    const std::string_view names[] = {"", stored.LogFileName.view(), stored.AreasFileName.view(), "", "", "",
                                      stored.ViewerName.view()};
    EXPECT_EQ(names[c.question], "SHORTER.NAME");

    // From standard input: refused, and the end, with the file as it was.
    Config() = saved_;
    // The keyboard run has stored SHORTER.NAME, so memory and file go back to their earlier state
    // before the second run.
    WriteBytes(exe_, before);
    std::vector<std::string> lines(6, "");
    // The lines hold the six answers from index 0, unlike the array for the keyboard run, hence
    // the minus 1.
    lines[c.question - 1] = c.answer;
    EXPECT_EQ(Run("", lines, c.log_name), 64);
    // The refusal is the very last output, which shows that the question is not asked a second
    // time.
    EXPECT_EQ(script_->text().substr(script_->text().size() - kRefusal.size()), kRefusal);
    EXPECT_EQ(ReadBytes(exe_), before) << "nothing stored";
  }
}

TEST_F(ConfigDialogTest, ShorterAnswerLeavesTheOldCharactersBehindItInTheFile) {
  EXPECT_EQ(Run("\r\ra.b\r\r\r\r"), 0);
  const Bytes stored = ReadBytes(exe_);
  EXPECT_EQ(stored[kBlockAt + 52], 3);
  // "a.b" covers the first three characters of "VARNEX.BBS" and the other seven stay; only the
  // length byte, now 3, tells where the name ends.
  EXPECT_EQ(std::string(stored.begin() + kBlockAt + 53, stored.begin() + kBlockAt + 63), "a.bNEX.BBS");
  EXPECT_EQ(StoredBlock().OutputFileName.view(), "a.b");
}

TEST_F(ConfigDialogTest, WithoutVarnexExeNothingIsAskedOrStored) {
  std::filesystem::remove(exe_);
  Config().RunCount = 0;
  const Bytes before = testing::BlockBytes(Config());

  EXPECT_EQ(Run("typed\r\r\r\r\r\r"), 0);
  EXPECT_EQ(script_->text(), kHeading +
                                 "Change to the directory that contains VARNEX.EXE and \r\n"
                                 "execute \"VARNEX /INIT\" to configure VARNEX.\r\n");
  EXPECT_EQ(Foreground(*console_, 1, 5), 13);
  EXPECT_EQ(Foreground(*console_, 1, 6), 13);
  // Five letters and six Enters were queued and all 11 are left, so the check for the executable
  // comes before the first question.
  EXPECT_EQ(script_->keys_left(), 11u) << "no key is taken";
  EXPECT_EQ(testing::BlockBytes(Config()), before) << "not even RunCount is repaired";
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

TEST_F(ConfigDialogTest, StoreFailuresAreReportedInTheAnswerColourAndTheDialogueEnds) {
  struct Case {
    const char* what;
    void (*prepare)(const std::filesystem::path& exe);
    std::string message;
  };
  // Each case spoils the file in its own way: the first leaves no block to be found, the second
  // leaves the block in place but forbids writing.
  const Case cases[] = {
      {"no signature in VARNEX.EXE", [](const std::filesystem::path& exe) { WriteBytes(exe, testing::Filler(5000)); },
       "Unable to locate configuration data!"},
      {"VARNEX.EXE without write permission", [](const std::filesystem::path& exe) { ::chmod(exe.c_str(), 0444); },
       "Unable to modify VARNEX.EXE!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Config() = saved_;
    WriteBytes(exe_, Image());
    ::chmod(exe_.c_str(), 0644);
    c.prepare(exe_);
    // Read after the case has prepared the file, so the last check compares with the spoiled file
    // and not with the fresh image.
    const Bytes before = ReadBytes(exe_);

    // A failed store still ends with exit code 0; only the message tells of it.
    EXPECT_EQ(Run("NEW.LOG\r\r\r\r\r\r"), 0);
    const std::string& text = script_->text();
    const std::string last_line = c.message + "\r\n";
    ASSERT_GE(text.size(), last_line.size());
    EXPECT_EQ(text.substr(text.size() - last_line.size()), last_line);
    // Six questions of two rows each fill rows 5 to 16, so the message stands on row 17, where a
    // seventh question would be.
    EXPECT_EQ(console_->screen().RowText(QuestionRow(6)).substr(0, c.message.size()), c.message);
    EXPECT_EQ(Foreground(*console_, 1, QuestionRow(6)), 10);
    EXPECT_EQ(ReadBytes(exe_), before);
  }
}

TEST_F(ConfigDialogTest, ExecutableNamedInAnotherLetterCaseIsFoundAndPatched) {
  const std::filesystem::path lower = dir_ / "varnex.exe";
  // After the rename no entry is spelled VARNEX.EXE, so on a file system that tells letter case
  // apart an exact lookup would find nothing.
  std::filesystem::rename(exe_, lower);
  EXPECT_EQ(Run("NEW.LOG\r\r\r\r\r\r"), 0);
  EXPECT_EQ(testing::BlockAt(ReadBytes(lower), kBlockAt).LogFileName.view(), "NEW.LOG");
  EXPECT_EQ(script_->text().find("Unable"), std::string::npos);
}

}  // namespace
}  // namespace varnex
