#pragma once
// The switches of one run, set from the command line and never stored.

#include <cstdint>
#include <optional>

namespace varnex {

struct RunOptions {
  bool batch = false;             // "/B": the console in batch mode, and no viewer
  bool summary_only = false;      // "/S": the conference activity listing is skipped
  bool conference_only = false;   // "/A": the activity summary is skipped
  bool view_after = false;        // "/D": the viewer shows the display file after the run
  bool hide_passthrough = false;  // "/P": passthrough areas are left out of the listing
  bool rotated = false;           // "/R": the log and its rotated predecessors, read as one
  std::optional<std::int32_t> period_days;  // "/Ln": the last n days (1..kMaxPeriodDays)
  bool json = false;              // "/J": the figures as JSON beside the display file

  // The run reads the history: its days, its areas over time.
  bool history() const { return rotated || period_days.has_value() || json; }
};

// The longest period "/L" takes, in days (about ten years).
inline constexpr std::int32_t kMaxPeriodDays = 3660;

}  // namespace varnex
