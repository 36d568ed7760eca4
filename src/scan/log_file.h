#pragma once
// The log as the scan reads it: the file's text, or the text a gzip file holds (found by its
// first two bytes, whatever its name).

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "logformats/log_detection.h"
#include "files/text_file.h"

namespace varnex {

// Opens the log; IoError when it cannot be opened. Damaged compressed data is a read failure.
std::unique_ptr<TextFileReader> OpenLogFile(std::string_view name, LineEnds ends);
// The same, for a log pinned once and read more than once as it was then.
std::unique_ptr<TextFileReader> OpenLogFile(const PinnedFile& file, LineEnds ends);

// The first kDetectionBytes of the log's text (fewer when it is shorter); IoError on failure.
std::string ReadLogHead(const PinnedFile& file);

// The format the log's lines decide (LogFormatDetector over its text, read only as far as it
// takes); none when they decide nothing. IoError when the log cannot be opened; a read failure
// ends what is read, for the scan to report.
std::optional<LogFormat> DecideLogFileFormat(std::string_view name);

}  // namespace varnex
