/*
 * Holds one settings object and exposes it twice: as a const reference for readers, and through a
 * writable accessor.
 */
#include "records/records.h"

#include "records/writable_settings.h"

namespace docview {

namespace {

ViewerSettings settingsRecord;

}  // namespace

const ViewerSettings& settings = settingsRecord;
ViewerState state;

ViewerSettings& WritableSettings() {
  return settingsRecord;
}

void ResetRecords() {
  settingsRecord = ViewerSettings{};
  state = ViewerState{};
}

}  // namespace docview
