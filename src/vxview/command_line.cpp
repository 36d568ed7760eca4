/*
 * Turns the argument list into a VxviewCommand by one getopt_long scan, followed by checks that
 * need the whole line. Options are stored as they are met, so a repeated one overwrites the
 * earlier value; the first error, --help or --version ends the scan at once. getopt_long keeps its
 * place in process-wide variables, so two calls must not run at the same time.
 */
#include "vxview/command_line.h"

#include <getopt.h>

namespace varnex {
namespace {

// Values start above the range of a character so that they cannot be mistaken for a short option.
enum LongOnly { kTitle = 256, kSauce };

constexpr option kOptions[] = {
    {"to", required_argument, nullptr, 't'},
    {"output", required_argument, nullptr, 'o'},
    {"title", required_argument, nullptr, kTitle},
    {"sauce", no_argument, nullptr, kSauce},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

VxviewCommand UsageError(std::string message) {
  VxviewCommand command;
  command.action = VxviewAction::kUsageError;
  command.error = std::move(message);
  return command;
}

}  // namespace

VxviewCommand ParseVxviewCommandLine(const std::vector<std::string>& arguments) {
  // getopt_long wants a writable argv; it only reorders the pointers.
  std::vector<std::string> words = {"vxview"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  // These pointers lead into words, which must not change or go away during the scan; option
  // values are copied into the result.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());

  VxviewCommand command;
  VxviewOptions& options = command.options;
  optind = 0;  // a fresh scan (glibc), also when called more than once
  opterr = 0;  // the messages are ours
  for (;;) {
    const int c = ::getopt_long(argc, argv.data(), ":t:o:hV", kOptions, nullptr);
    if (c == -1) break;
    switch (c) {
      case 't': {
        const std::optional<OutputFormat> format = FormatByName(optarg);
        if (!format) return UsageError("unknown format '" + std::string(optarg) + "' (formats: " + FormatNames() + ")");
        options.format = format;
        break;
      }
      case 'o':
        options.output = optarg;
        // An empty name is refused before "-" is turned into one, since from then on empty means
        // standard output.
        if (options.output.empty()) return UsageError("-o needs a file name");
        if (options.output == "-") options.output.clear();  // standard output, as without -o
        break;
      case kTitle:
        options.title = optarg;
        break;
      case kSauce:
        options.sauce = true;
        break;
      case 'h':
        command.action = VxviewAction::kHelp;
        return command;
      case 'V':
        command.action = VxviewAction::kVersion;
        return command;
      case ':':
        return UsageError("option '" + std::string(argv[static_cast<std::size_t>(optind) - 1]) + "' needs a value");
      default:
        // An unknown short option leaves its character in optopt; an unknown long one leaves 0, so
        // its whole word is quoted instead.
        if (optopt != 0 && optopt < 256) return UsageError("unknown option '-" + std::string(1, static_cast<char>(optopt)) + "'");
        return UsageError("unknown option '" + std::string(argv[static_cast<std::size_t>(optind) - 1]) + "'");
    }
  }
  const int left = argc - optind;
  if (left == 0) return UsageError("no input file");
  if (left > 1) return UsageError("one input file only, not '" + std::string(argv[static_cast<std::size_t>(optind) + 1]) + "'");
  options.input = argv[static_cast<std::size_t>(optind)];
  // A missing format also compares unequal to kAnsi, so --sauce without --to is refused too.
  if (options.sauce && options.format != OutputFormat::kAnsi) return UsageError("--sauce goes with --to ansi");
  if (!options.output.empty() && !options.format) return UsageError("-o needs --to FORMAT");
  return command;
}

}  // namespace varnex
