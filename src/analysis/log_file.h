#pragma once
// The log as the scan reads it: the file's text, or the text a gzip file holds (found by its
// first two bytes, whatever its name).

#include <memory>
#include <string>
#include <string_view>

#include "files/text_file.h"

namespace varnex {

// How much of the log's beginning its format is found from.
inline constexpr std::size_t kLogHeadBytes = 64 * 1024;

// Opens the log; IoError when it cannot be opened. Damaged compressed data is a read failure.
std::unique_ptr<TextFileReader> OpenLogFile(std::string_view name, LineEnds ends);

// The first kLogHeadBytes of the log's text (fewer when it is shorter); IoError on failure.
std::string ReadLogHead(std::string_view name);

}  // namespace varnex
