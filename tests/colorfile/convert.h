#pragma once
// A whole display file converted in memory, as vxview converts a file: the decoder feeding the
// format's writer.

#include <memory>
#include <string>
#include <string_view>

#include "colorfile/byte_output.h"
#include "colorfile/color_decoder.h"
#include "colorfile/writers.h"

namespace varnex::testing {

inline std::string Convert(std::string_view source, OutputFormat format, const WriterOptions& options = {}) {
  StringOutput out;
  const std::unique_ptr<ScreenSink> writer = MakeWriter(format, out, options);
  ColorDecoder decoder(*writer);
  decoder.Feed(source);
  decoder.Finish();
  return out.text;
}

}  // namespace varnex::testing
