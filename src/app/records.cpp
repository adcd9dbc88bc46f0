/*
 * Defines the two process-wide records and returns both to freshly initialised values.
 */
#include "app/records.h"

namespace docview {

ViewerSettings settings;
ViewerState state;

void ResetRecords() {
  settings = ViewerSettings{};
  state = ViewerState{};
}

}  // namespace docview
