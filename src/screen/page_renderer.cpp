/*
 * Walks the NUL-terminated lines in the page buffer, converts each in place when the two standards
 * differ, and sends it cell by cell through a RowWriter to PutCellAt. A search hit is kept as a
 * pointer into the buffer's first line and shown in the bar's attribute. The status line comes
 * last because it reuses the start of the buffer.
 */
#include "screen/page_renderer.h"

#include <cstring>

#include "letters/interface_text.h"
#include "letters/letter_tables.h"
#include "records/records.h"
#include "screen/text_screen.h"

namespace docview {

namespace {

// Stored in Latin 2: B3h is the bar, 98h the letter s with acute.
constexpr const char* kStatusText =
    "% tekstu. \xB3 klawisze: Esc-wyj\x98"
    "cie , F1-pomoc  \xB3";
constexpr const char* kFileLabel = "\xB3 Plik: ";
constexpr char kArrow = '\x1A';
constexpr uint8_t kTab = 0x09;

// Writes cells along one row; none lands past its last column.
struct RowWriter {
  uint16_t row = 0;
  uint16_t column = 0;

  void Put(uint8_t character, uint8_t attribute) {
    PutCellAt(row, column, character, attribute);
    // Stops at screenColumns, one past the last cell, where PutCellAt drops whatever else is put.
    if (column < settings.screenColumns) ++column;
  }
  void Put(const char* text, uint8_t attribute) {
    for (; *text != '\0'; ++text) Put(static_cast<uint8_t>(*text), attribute);
  }
  void FillToEnd(uint8_t attribute) {
    while (column < settings.screenColumns) Put(' ', attribute);
  }
};

// Tab stops count from the start of each row; a tab never reaches the next row.
void PutTab(RowWriter& writer, uint8_t attribute) {
  const uint16_t width = settings.tabWidth < 1 ? 1 : static_cast<uint16_t>(settings.tabWidth);
  // The first space is unconditional, so a tab on a stop moves a full width. With width 8, column
  // 3 goes to 8 and column 8 to 16.
  writer.Put(' ', attribute);
  while (writer.column % width != 0 && writer.column < settings.screenColumns) {
    writer.Put(' ', attribute);
  }
}

void DrawLine(const char* line, uint16_t row, const char* markStart, uint16_t markLength) {
  const auto text = settings.textAttr;
  const auto bar = settings.barAttr;
  RowWriter writer{row, 0};
  for (const char* p = line; *p != '\0' && writer.column < settings.screenColumns; ++p) {
    if (static_cast<uint8_t>(*p) == kTab) {
      PutTab(writer, text);
      continue;
    }
    const bool marked = markStart != nullptr && p >= markStart && p < markStart + markLength;
    writer.Put(static_cast<uint8_t>(*p), marked ? bar : text);
  }
  writer.FillToEnd(text);
}

void PutPercentage(RowWriter& writer, uint16_t topLine, uint16_t lineCount, uint8_t attribute) {
  uint32_t percent =
      100u * (uint32_t{topLine} + settings.textRows) / (lineCount == 0 ? 1 : lineCount);
  if (percent > 100) percent = 100;
  const uint32_t hundreds = percent / 100;
  const uint32_t tens = percent / 10 % 10;
  writer.Put(' ', attribute);
  writer.Put(hundreds != 0 ? static_cast<uint8_t>('0' + hundreds) : ' ', attribute);
  writer.Put(hundreds != 0 || tens != 0 ? static_cast<uint8_t>('0' + tens) : ' ', attribute);
  writer.Put(static_cast<uint8_t>('0' + percent % 10), attribute);
}

}  // namespace

void DrawStatusLine(char* scratch, uint16_t topLine, uint16_t lineCount, const char* name) {
  const auto bar = settings.barAttr;
  RowWriter writer{settings.textRows, 0};
  PutPercentage(writer, topLine, lineCount, bar);
  writer.Put(CopyForDisplay(scratch, kStatusText), bar);
  writer.Put(StandardAbbreviations[state.documentStandard], bar);
  writer.Put(static_cast<uint8_t>(kArrow), bar);
  writer.Put(StandardAbbreviations[state.displayStandard], bar);
  writer.Put(kFileLabel, bar);
  writer.Put(name, bar);
  writer.FillToEnd(bar);
}

void DrawPage(char* page, uint16_t topLine, uint16_t lineCount, const char* name,
              DrawRegion region) {
  const uint16_t firstRow =
      region == DrawRegion::BottomRow ? static_cast<uint16_t>(settings.textRows - 1) : 0;
  const uint16_t rows = region == DrawRegion::FullPage ? settings.textRows : 1;

  // The hit is looked for in the first line as stored, before conversion;
  // on an ASC screen, where the search matched lines as shown, after it.
  const bool markAsShown = state.displayStandard == ASC;
  const char* markStart = nullptr;
  const auto markLength = static_cast<uint16_t>(std::strlen(state.searchText));
  // strstr stops at the first line's NUL, so a match in a later line is not marked.
  if (state.searchHit && !markAsShown) markStart = std::strstr(page, state.searchText);

  char* line = page;
  // An empty string ends the walk, and the rows after it keep their cells.
  for (uint16_t drawn = 0; drawn < rows && *line != '\0'; ++drawn) {
    // Measured before the conversion and used after it to step to the next line, so ConvertLetters
    // must not move the line's NUL.
    const size_t length = std::strlen(line);
    if (state.displayStandard != state.documentStandard) {
      ConvertLetters(line, LetterTables[state.documentStandard],
                     LetterTables[state.displayStandard]);
    }
    if (drawn == 0 && state.searchHit && markAsShown) {
      markStart = std::strstr(line, state.searchText);
    }
    DrawLine(line, static_cast<uint16_t>(firstRow + drawn), drawn == 0 ? markStart : nullptr,
             markLength);
    line += length + 1;
  }

  // The flag is cleared even when strstr found nothing to mark, so one hit affects one drawing
  // only.
  if (state.searchHit) {
    state.searchHit = false;
    state.searchFromTop = false;
  } else {
    state.searchFromTop = true;
  }
  DrawStatusLine(page, topLine, lineCount, name);
}

}  // namespace docview
