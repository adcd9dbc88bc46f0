/*
 * Resets the records before setting the screen geometry, so that the reset cannot overwrite the
 * requested sizes.
 */
#include "support/machine_fixture.h"

#include "records/writable_settings.h"

namespace testing_support {

void ResetRecordsForScreen(uint16_t textRows, uint16_t columns) {
  docview::ResetRecords();
  docview::ViewerSettings& settings = docview::WritableSettings();
  settings.textRows = textRows;
  settings.screenColumns = columns;
}

}  // namespace testing_support
