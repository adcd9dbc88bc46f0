/*
 * Clamps columns and rows separately, then cuts only the rows until the cells fit text memory.
 */
#include "platform/terminal/geometry.h"

#include <algorithm>

#include "platform/pc_facts.h"

namespace terminal {

namespace {

constexpr int kMinRows = 2;  // a text row and the status row

}  // namespace

Geometry FitGeometry(int rows, int columns) {
  Geometry geometry;
  geometry.columns = static_cast<uint16_t>(std::clamp(columns, 1, int{pc::kMostTextColumns}));
  int fitted = std::clamp(rows, kMinRows, int{pc::kMostTextRows});
  // Two bytes a cell, rounded down: 200 columns leave 32768 / 200 = 163 rows. The clamp above
  // keeps the divisor at least 1.
  const int mostRows = static_cast<int>(pc::kTextMemoryBytes / 2) / geometry.columns;
  if (fitted > mostRows) fitted = mostRows;
  geometry.rows = static_cast<uint16_t>(fitted);
  return geometry;
}

}  // namespace terminal
