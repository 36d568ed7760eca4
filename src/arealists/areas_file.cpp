// The one way the run reads its areas file, whatever the log's format takes.

#include <algorithm>
#include <cstdint>
#include <utility>

#include "arealists/area_lists.h"
#include "files/io_error.h"

namespace varnex {

AreasFile ReadAreas(std::string_view name, const ProcessorFormat& format, AreaTable& table,
                    const std::function<void()>& between_blocks) {
  if (!format.reads_processor_lists) {
    ReadSorrelAreasFile(name, table, between_blocks);
    return {};
  }
  AreaList list = ReadAreaList(name, format.format, between_blocks);
  table.DefineAreas(list.areas);
  // Every area the list defines counts, also those past the table's bound.
  table.SetAreaCount(static_cast<std::int32_t>(std::min<std::int64_t>(list.defined, INT32_MAX)));
  return {list.form, std::move(list.settings), std::move(list.notes)};
}

std::optional<LogFormat> ProcessorOfAreasFile(std::string_view name) {
  std::optional<AreaListForm> form;
  try {
    form = DetectAreaListFormAlone(ReadAreaListHead(name));
  } catch (const IoError&) {
    return std::nullopt;
  }
  switch (form.value_or(AreaListForm::kFidoconfig)) {
    case AreaListForm::kFidoconfig:
      return LogFormat::kHpt;
    case AreaListForm::kSquishCfg:
      return LogFormat::kSquish;
    case AreaListForm::kCrashMailPrefs:
      return LogFormat::kCrashMail;
    case AreaListForm::kAreasIni:
      return LogFormat::kSbbsEcho;
    case AreaListForm::kAreasBbs:
      break;
  }
  return std::nullopt;
}

}  // namespace varnex
