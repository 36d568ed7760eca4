#pragma once
// The switches of one run, set from the command line and never stored.

namespace varnex {

struct RunOptions {
  bool batch = false;             // "/B": the console in batch mode, and no viewer
  bool summary_only = false;      // "/S": the conference activity listing is skipped
  bool conference_only = false;   // "/A": the activity summary is skipped
  bool view_after = false;        // "/D": the viewer shows the display file after the run
  bool hide_passthrough = false;  // "/P": passthrough areas are left out of the listing
};

}  // namespace varnex
