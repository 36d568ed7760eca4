/*
 * Turns the figures of a run into one JSON text and writes it beside the display file.
 * WriteJsonFigures drives it: JsonFiguresText builds the document, with Areas and Days supplying
 * the two lists and DateValue and DuplicatePercent single values, and the text then goes out under
 * the name JsonFileName derives. The figures and the configuration are only read. A run without
 * history still gives the same top-level keys, its period values null and its day list empty.
 */
#include "report/json_figures.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include <nlohmann/json.hpp>

#include "files/file_names.h"
#include "files/text_file.h"
#include "report/activity_summary.h"
#include "text/cp437.h"

namespace varnex {
namespace {

// Keys in the order the document names them.
using Json = nlohmann::ordered_json;

// For the board's texts and the area tags. Log names stay out of it: they are file system bytes,
// and converting a name that is already UTF-8 would garble it.
std::string Utf8(std::string_view cp437) {
  std::string text;
  AppendCp437AsUtf8(cp437, text);
  return text;
}

// yyyy-mm-dd, or null for none.
Json DateValue(DayNumber day) {
  std::int16_t d = 0, m = 0, y = 0;
  if (day < 0 || !DayToCalendar(day, d, m, y)) return nullptr;
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
  return text;
}

// The percentage the summary shows, as its number (two decimals); where the summary's field
// overflows (stars), the same share rounded to two decimals.
double DuplicatePercent(const RunTotals& totals) {
  const std::string shown = DuplicatePercentText(totals.duplicates, totals.tossed);
  char* end = nullptr;
  const double value = std::strtod(shown.c_str(), &end);
  // Accepted only when strtod read the text to its end; stars stop it at the first character,
  // which leads to the computed share.
  if (end != shown.c_str() && *end == '\0') return value;
  const double percent = static_cast<double>(totals.duplicates) / static_cast<double>(totals.tossed) * 100.0;
  // For instance 7 duplicates against 3 processed make 233.333..., scaled to 23333.3, rounded to
  // 23333 and returned as 233.33.
  return std::round(percent * 100.0) / 100.0;
}

Json Areas(const RunFigures& figures) {
  const AreaTable& areas = figures.areas;
  const History* history = figures.history ? &*figures.history : nullptr;
  Json list = Json::array();
  for (int slot = 1; slot <= areas.size(); ++slot) {
    const AreaEntry& entry = areas.slot(slot);
    // Sorrel's table has 100 slots whatever the areas file fills.
    if (entry.tag.empty()) continue;
    const std::string_view tag = entry.tag.view();
    const bool passthrough = entry.passthrough();
    const AreaHistory area = history ? history->AreaAt(slot) : AreaHistory{};
    Json item;
    // A passthrough tag is given without its first character; the skip of empty tags above keeps
    // substr(1) within the string.
    item["tag"] = Utf8(passthrough ? tag.substr(1) : tag);
    item["passthrough"] = passthrough;
    // Tagged slots past the list are kept and marked false: with an area_count() of 40, slot 41
    // gives false.
    item["defined"] = slot <= areas.area_count();
    item["messages"] = entry.tossed;
    // Null keeps an unknown number apart from a real count of 0.
    item["duplicates"] = history && history->area_duplicates_known ? Json(area.duplicates) : Json(nullptr);
    item["last_day"] = DateValue(area.last_day);
    list.push_back(std::move(item));
  }
  return list;
}

Json Days(const RunFigures& figures) {
  Json list = Json::array();
  if (!figures.history) return list;
  for (const DayFigures& day : figures.history->days) {
    Json item;
    item["date"] = DateValue(day.day);
    item["sessions"] = day.sessions;
    item["messages"] = day.messages;
    item["duplicates"] = day.duplicates;
    list.push_back(std::move(item));
  }
  return list;
}

}  // namespace

std::string JsonFileName(std::string_view display_file_name) {
  const std::size_t slash = display_file_name.rfind('/');
  const std::size_t component = slash == std::string_view::npos ? 0 : slash + 1;
  const std::size_t dot = display_file_name.rfind('.');
  std::string name(display_file_name);
  // In "/srv/bbs.d/bulletin" the last dot lies before the last component, so nothing is cut; in
  // ".hidden" it begins the component, which gives ".hidden.JSON".
  if (dot != std::string_view::npos && dot > component) name.erase(dot);
  return name + ".JSON";
}

std::string JsonFiguresText(const RunFigures& figures, const ConfigBlock& config) {
  const RunTotals& totals = figures.totals;
  const History* history = figures.history ? &*figures.history : nullptr;
  Json document;
  document["format"] = kJsonFiguresFormat;
  // The library makes an object of a braced list when each element is a pair led by a string; any
  // other element would turn it into an array.
  document["board"] = {{"name", Utf8(config.BbsName.view())}, {"phone", Utf8(config.BbsPhone.view())}};
  document["processor"] = std::string(figures.source.processor);
  Json logs = Json::array();
  if (history) {
    for (const std::string& log : history->logs) logs.push_back(log);
  } else {
    logs.push_back(ResolvedPath(figures.source.log_name));
  }
  document["logs"] = std::move(logs);
  Json period;
  // Both branches are wrapped in Json because the conditional operator needs a common type.
  period["days"] = history && history->period_days ? Json(*history->period_days) : Json(nullptr);
  period["first"] = history ? DateValue(history->first) : Json(nullptr);
  period["last"] = history ? DateValue(history->last) : Json(nullptr);
  document["period"] = std::move(period);
  Json shown;
  shown["sessions"] = totals.sessions;
  shown["processed"] = totals.tossed;
  shown["netmail"] = totals.netmail;
  shown["extracted"] = totals.extracted;
  shown["duplicates"] = totals.duplicates;
  shown["duplicate_percent"] = DuplicatePercent(totals);
  shown["areas_defined"] = figures.areas.area_count();
  shown["runs"] = config.RunCount;
  document["totals"] = std::move(shown);
  document["areas"] = Areas(figures);
  document["days"] = Days(figures);
  // The log's names are the file system's bytes: a name that is no UTF-8 keeps its readable
  // part, the rest replaced, rather than failing the run.
  return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

void WriteJsonFigures(std::string_view display_file_name, const RunFigures& figures, const ConfigBlock& config) {
  // The document is made whole before the file is begun.
  const std::string text = JsonFiguresText(figures, config);
  TextFileWriter writer(JsonFileName(display_file_name));
  writer.Write(text);
  writer.Close();
}

}  // namespace varnex
