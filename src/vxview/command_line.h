#pragma once
// vxview's command line, read in the getopt_long style:
//   vxview [--to FORMAT] [-o FILE] [--title TEXT] [--sauce] FILE
//   vxview --help | --version

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "colorfile/writers.h"

namespace varnex {

inline constexpr std::string_view kVxviewUsage =
    "usage: vxview [--to FORMAT] [-o FILE] [--title TEXT] [--sauce] FILE\n"
    "       vxview --help | --version\n";

struct VxviewOptions {
  std::optional<OutputFormat> format;  // none: view on a terminal, else text
  std::string output;                  // empty: standard output (also for "-o -")
  std::optional<std::string> title;    // none: the input file's name
  bool sauce = false;
  std::string input;                   // "-": standard input
};

enum class VxviewAction { kRun, kHelp, kVersion, kUsageError };

struct VxviewCommand {
  VxviewAction action = VxviewAction::kRun;
  VxviewOptions options;
  std::string error;  // the one-line message of a usage error, without "vxview: "
};

VxviewCommand ParseVxviewCommandLine(const std::vector<std::string>& arguments);

}  // namespace varnex
