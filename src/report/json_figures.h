#pragma once
// The run's figures as one JSON document ("/J"), for programs that read them: a monitoring
// exporter, a web page. The same figures as the display file of the same run, written beside
// it under its name with the extension ".JSON", whole or not at all, as the display file is.
//
// The document: {"format": 1, "board": {"name", "phone"}, "processor", "logs": [the files read,
// resolved, oldest first], "period": {"days", "first", "last"}, "totals": {"sessions",
// "processed", "netmail", "extracted", "duplicates", "duplicate_percent", "areas_defined",
// "runs"}, "areas": [{"tag", "passthrough", "defined", "messages", "duplicates", "last_day"}],
// "days": [{"date", "sessions", "messages", "duplicates"}]}. Dates are yyyy-mm-dd, texts UTF-8
// (the board's texts and the tags converted from code page 437), null where a value is not
// known.

#include <string>
#include <string_view>

#include "config/config_block.h"
#include "figures/run_figures.h"

namespace varnex {

inline constexpr int kJsonFiguresFormat = 1;

// The JSON file's name: the display file's with ".JSON" in place of its extension (the part of
// its last component from its last dot on, unless that dot begins the component), or appended
// to a name without one: "VARNEX.BBS" gives "VARNEX.JSON", "/srv/bbs/bulletin" gives
// "/srv/bbs/bulletin.JSON".
std::string JsonFileName(std::string_view display_file_name);

// The document, in UTF-8, indented by two blanks, with a line end after it.
std::string JsonFiguresText(const RunFigures& figures, const ConfigBlock& config);

// Writes the document under JsonFileName (resolved ignoring letter case): to a temporary beside
// it, which replaces the file when complete. IoError on failure, the previous file then left as
// it was.
void WriteJsonFigures(std::string_view display_file_name, const RunFigures& figures, const ConfigBlock& config);

}  // namespace varnex
