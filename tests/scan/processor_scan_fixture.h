/*
 * Each run builds its own reader, table and sink, so no count carries over from one scan to the
 * next. ScanWith loads the table from ListAreas, runs the scan that Plan describes and copies the
 * figures into an Outcome. Describe then flattens that into one string, so a single equality check
 * covers the totals, the dates, the areas with their order, and the messages.
 */
#pragma once
// A processor's log scanned from bytes in memory by a plan (in order, or in chunks), with the
// board's list of areas, and what it gives as one text to compare.

#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "arealists/area_lists.h"
#include "figures/area_table.h"
#include "scan/log_scan.h"
#include "common/memory_bytes.h"
#include "common/recording_scan_sink.h"
#include "files/text_file.h"

namespace varnex::testing {

struct Outcome {
  RunTotals totals;
  std::vector<std::pair<std::string, std::int32_t>> areas;
  std::string messages;
};

// TEST.ECHO stands twice, differing only in case, so one toss to it must count in both slots.
inline std::vector<AreaDefinition> ListAreas() {
  return {{"TEST.ECHO", false}, {"NETMAIL", false}, {"OTHER.ECHO", true}, {"LOCAL", false},
          {"test.echo", false}, {"General Chat", false}};
}

// block sets the reader's reads, apart from plan.block_size, so a caller varying block sizes
// passes the same value to both.
inline Outcome ScanWith(const ScanPlan& plan, LogFormat format, std::string_view bytes, std::size_t block) {
  MemoryBytes source(bytes);
  TextFileReader reader(source, "test.log", block, FormatOf(format).line_ends);
  AreaTable areas;
  areas.DefineAreas(ListAreas());
  Outcome outcome;
  RecordingScanSink sink;
  ProcessorSettings settings;
  ScanLogWith(plan, FormatOf(format), settings, reader, outcome.totals, areas, sink);
  // Slots count from 1, and size() is read after the scan so that areas added behind the six
  // listed ones are copied too.
  for (int slot = 1; slot <= areas.size(); ++slot)
    outcome.areas.emplace_back(areas.slot(slot).tag.str(), areas.slot(slot).tossed);
  outcome.messages = sink.text;
  if (sink.other_thread) outcome.messages += "(a sink call from another thread)";
  if (sink.starts != 1) outcome.messages += "(scan started " + std::to_string(sink.starts) + " times)";
  return outcome;
}

inline std::string Describe(const Outcome& o) {
  std::ostringstream text;
  text << "sessions " << o.totals.sessions << " tossed " << o.totals.tossed << " netmail " << o.totals.netmail
       << " extracted " << o.totals.extracted << " dupes " << o.totals.duplicates << " dates '"
       << o.totals.first_date.view() << "' '" << o.totals.last_date.view() << "' areas";
  for (const auto& [tag, count] : o.areas) text << " " << tag << "=" << count;
  text << " messages '" << o.messages << "'";
  return text.str();
}

inline ScanPlan Plan(unsigned threads, std::uint64_t chunk, std::size_t block) {
  ScanPlan plan;
  plan.threads = threads;
  plan.chunk_bytes = chunk;
  plan.block_size = block;
  return plan;
}

}  // namespace varnex::testing
