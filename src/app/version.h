// The release and the texts of "/v".
//
// Records: neither.
#pragma once

#include <cstdint>

namespace docview {

constexpr uint16_t kVersionMajor = 1;
constexpr uint16_t kVersionMinor = 72;
constexpr uint16_t kVersionRelease = 0;
constexpr const char* kBuildDate = "Nov 26 1996";

// Appends "major.minor.release date" to the "Wersja: " that `text` holds.
void CompleteVersionText(char* text);

// The title and `versionText`, a line each.
void PrintVersion(const char* versionText);
// PrintVersion, then the option summary, a line each.
void PrintVersionAndOptions(const char* versionText);

}  // namespace docview
