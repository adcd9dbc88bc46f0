// Why the document could not be opened, said on standard error as the
// Linux program says it ("docview: NOTES.TXT: nie ma takiego pliku"): the
// viewer itself only ends with status 254 and leaves the screen as it was.
#pragma once

#include <cstdint>

namespace dos {

// What DOS answered for `path`: an error code of int 21h, or a device.
void NoteOpenError(const char* path, uint16_t error);
void NoteOpenedDevice(const char* path);

// Writes the line for the last failure to handle 2, if there was one.
void ReportOpenFailure();

}  // namespace dos
