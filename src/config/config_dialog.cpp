#include "config/config_dialog.h"

#include <optional>
#include <string>
#include <string_view>

#include "config/config_block.h"
#include "config/exe_patcher.h"
#include "files/file_names.h"
#include "files/io_error.h"
#include "screen/colours.h"
#include "screen/console.h"
#include "screen/program_end.h"

namespace varnex {
namespace {

// Text-mode colour numbers of the dialogue.
constexpr std::uint8_t kHeadingColour = kYellow;
constexpr std::uint8_t kTitleColour = kWhite;
constexpr std::uint8_t kWarningColour = kLightMagenta;
constexpr std::uint8_t kQuestionColour = kLightCyan;
constexpr std::uint8_t kAnswerColour = kLightGreen;

// The heading's ownership notice after the program's name and version: 49 characters, a
// blank first.
constexpr std::string_view kNoticeLead = " - ", kNoticeTail = ". All rights reserved";
static_assert(kNoticeLead.size() + kOwnershipNotice.size() + kNoticeTail.size() == 49);

// How an answer longer than its field is taken: cut to the field's capacity, or, for the file
// and program names (which would name another file once cut), refused.
enum class Limit { Cut, Refuse };

// Asks one question: the question line, the hint with the current value in brackets, then
// the answer typed in the answer colour. An answer that compares above one blank is the new
// value; anything else (an empty line, one blank, a line that starts with a control character)
// keeps the current one. A name longer than its field is refused and asked for again, or, when
// the line did not come from a terminal, ends the dialogue with nothing stored.
std::string AskValue(Console& console, std::string_view question, std::string_view hint, std::string_view current,
                     std::size_t capacity, Limit limit) {
  for (;;) {
    console.SetForeground(kQuestionColour);
    console.WriteLine(question);
    std::string prompt(hint);
    prompt += current;
    prompt += "] : ";
    console.Write(prompt);
    console.SetForeground(kAnswerColour);
    const std::string answer = console.ReadLine();
    // std::string_view compares unsigned character codes, the order of the stored texts.
    std::string value = std::string_view(answer) > std::string_view(" ") ? answer : std::string(current);
    if (limit == Limit::Cut || value.size() <= capacity) return value;
    console.SetForeground(kWarningColour);
    console.WriteLine("The name is too long: it may have at most " + std::to_string(capacity) + " characters.");
    if (!console.last_line_typed()) throw ProgramEnd{kDialogueUsageExit};
  }
}

// Asks for one field; shown, when given, stands for the field's current value.
template <std::size_t N>
void Ask(Console& console, std::string_view question, std::string_view hint, FixedText<N>& field, Limit limit,
         std::optional<std::string_view> shown = std::nullopt) {
  field.assign(AskValue(console, question, hint, shown.value_or(field.view()), N, limit));
}

}  // namespace

void ConfigureInteractively(Console& console, std::optional<std::string_view> log_name) {
  console.ClearScreen();
  console.SetForeground(kHeadingColour);
  console.WriteLine("VARNEX " + std::string(VersionText) + std::string(kNoticeLead) + std::string(kOwnershipNotice) +
                    std::string(kNoticeTail));
  console.WriteLine();
  console.SetForeground(kTitleColour);
  console.WriteLine("Configuration Routine");
  console.WriteLine();

  if (!FileExists("VARNEX.EXE")) {
    console.SetForeground(kWarningColour);
    console.WriteLine("Change to the directory that contains VARNEX.EXE and ");
    console.WriteLine("execute \"VARNEX /INIT\" to configure VARNEX.");
    throw ProgramEnd{0};
  }

  ConfigBlock& block = Config();
  Ask(console, "Enter the name of the Sorrel log.", "(12 characters) [", block.LogFileName, Limit::Refuse, log_name);
  Ask(console, "Enter the name of the Areas.bbs file.", "(12 characters) [", block.AreasFileName, Limit::Refuse);
  // The field keeps up to 255 characters; the hint has always said 16.
  Ask(console, "Enter the path/name of the output file.", "(16 characters) [", block.OutputFileName, Limit::Cut);
  Ask(console, "Enter your BBS Name.", "(45 characters) [", block.BbsName, Limit::Cut);
  Ask(console, "Enter your BBS phone number.", "(16 characters) [", block.BbsPhone, Limit::Cut);
  Ask(console, "Enter your @COLOR@ screen viewer name.", "(12 characters) [", block.ViewerName, Limit::Refuse);

  if (block.RunCount == 0) block.RunCount = 1;
  StoreConfiguration(console);  // its messages come in the answer colour, still set
  throw ProgramEnd{0};
}

}  // namespace varnex
