#pragma once
// The log as the scan reads it: the file's text, or the text a gzip file holds (found by its
// first two bytes, whatever its name).

#include <memory>
#include <string>
#include <string_view>

#include "logformats/log_detection.h"
#include "files/text_file.h"

namespace varnex {

// Opens the log; IoError when it cannot be opened. Damaged compressed data is a read failure.
std::unique_ptr<TextFileReader> OpenLogFile(std::string_view name, LineEnds ends);

// The first kDetectionBytes of the log's text (fewer when it is shorter); IoError on failure.
std::string ReadLogHead(std::string_view name);

}  // namespace varnex
