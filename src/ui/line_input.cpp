/*
 * Edits a working copy of the caller's text, so that Esc can drop it and Enter copies it back.
 * InputLine allocates the copy and a line buffer, draws the box, then hands an Editor to the key
 * loop, which redraws the whole field before each key. Output goes through PutClipped, which turns
 * the console's 1-based positions into the 0-based ones CellOnScreen expects.
 */
#include "ui/line_input.h"

#include <cstring>

#include "platform/pc.h"
#include "platform/pc_facts.h"
#include "records/records.h"
#include "screen/text_screen.h"

namespace docview {

namespace {

// Single-line box characters of the PC character set.
constexpr char kTopLeft = '\xDA';
constexpr char kTopRight = '\xBF';
constexpr char kBottomLeft = '\xC0';
constexpr char kBottomRight = '\xD9';
constexpr char kHorizontal = '\xC4';
constexpr char kVertical = '\xB3';

bool IsControl(uint8_t key) {
  return key < 0x20 || key == pc::key::kDelete;
}

// Writes `text` at (`column`, `row`) through the console, cut at the screen's
// edges. The bottom-right cell is never written: the console would scroll the
// whole screen after it.
void PutClipped(int32_t column, int32_t row, const char* text) {
  // The status row counted from 1: 24 text rows make it row 25.
  const int32_t lastRow = settings.textRows + 1;
  const int32_t lastColumn = settings.screenColumns;
  char cell[2] = {0, 0};
  bool placed = false;
  for (int32_t x = column; *text != '\0'; ++text, ++x) {
    // Cells before the first visible one are skipped; once something has been written, the first
    // cell that may not be written ends the text.
    if (!CellOnScreen(row - 1, x - 1) || (row == lastRow && x == lastColumn)) {
      if (placed) break;
      continue;
    }
    // One GotoXY is enough, as the console moves the cursor on after each character.
    if (!placed) pc::GotoXY(static_cast<int16_t>(x), static_cast<int16_t>(row));
    placed = true;
    cell[0] = *text;
    pc::PutString(cell);
    if (x == lastColumn) break;
  }
}

// Needs maxLength + 3 bytes: two corners, the horizontal run and the NUL.
void FillFrameLine(char* frame, int16_t maxLength, char left, char right) {
  frame[0] = left;
  std::memset(frame + 1, kHorizontal, static_cast<size_t>(maxLength));
  frame[maxLength + 1] = right;
  frame[maxLength + 2] = '\0';
}

void PlaceCursor(int16_t column, int16_t row, int16_t position, bool overwrite) {
  pc::SetCursorShape(overwrite ? pc::CursorShape::Block : pc::CursorShape::Underline);
  const int32_t x = column + position;
  // Off the screen, the cursor stays where the last output left it.
  if (x >= 1 && x <= settings.screenColumns) pc::GotoXY(static_cast<int16_t>(x), row);
}

struct Editor {
  char* text;
  int16_t maxLength;
  int16_t position;
  bool overwrite;
};

int16_t Length(const Editor& editor) {
  return static_cast<int16_t>(std::strlen(editor.text));
}

void TypeCharacter(Editor& editor, char ch) {
  const int16_t length = Length(editor);
  // At the end of the text there is nothing to overwrite, so the character is added even in
  // overwrite mode.
  if (editor.overwrite && editor.position < length) {
    editor.text[editor.position++] = ch;
    return;
  }
  // The cursor moves only if the character went in; a full field ignores the key.
  if (AddCharAt(editor.text, ch, editor.position, editor.maxLength) == 1) ++editor.position;
}

void ExtendedKey(Editor& editor, uint8_t scanCode) {
  switch (scanCode) {
    case pc::scan::kLeft:
      if (editor.position > 0) --editor.position;
      break;
    case pc::scan::kRight:
      if (editor.position < Length(editor)) ++editor.position;
      break;
    case pc::scan::kHome:
      editor.position = 0;
      break;
    case pc::scan::kEnd:
      editor.position = Length(editor);
      break;
    case pc::scan::kIns:
      editor.overwrite = !editor.overwrite;
      break;
    case pc::scan::kDel:
      RemoveCharAt(editor.text, editor.position);
      break;
    case pc::scan::kCtrlDel:
      editor.text[0] = '\0';
      editor.position = 0;
      break;
    default:
      break;
  }
}

// The box around the field, in the bar's colours; `frame` is the room for
// one of its lines.
void DrawFrame(char* frame, int16_t maxLength, int16_t column, int16_t row) {
  pc::SetCursorShape(pc::CursorShape::Hidden);
  const auto bar = settings.barAttr;
  pc::SetTextBackground(static_cast<uint8_t>((bar >> 4) & 0x07));
  // Mask 8Fh keeps bit 7 with the text colour, while the background takes bits 4 to 6. An
  // attribute of 70h gives background 7 and colour 0.
  pc::SetTextColour(static_cast<uint8_t>(bar & 0x8F));
  FillFrameLine(frame, maxLength, kTopLeft, kTopRight);
  PutClipped(column - 1, row - 1, frame);
  FillFrameLine(frame, maxLength, kBottomLeft, kBottomRight);
  PutClipped(column - 1, row + 1, frame);
  const char side[2] = {kVertical, '\0'};
  PutClipped(column - 1, row, side);
  PutClipped(column + maxLength, row, side);
}

// The keys until Enter (1) or Esc (0); `blanks` is a field of spaces that
// clears what follows the text.
int Edit(Editor& editor, const char* blanks, int16_t column, int16_t row) {
  for (;;) {
    pc::SetCursorShape(pc::CursorShape::Hidden);
    const int16_t length = Length(editor);
    PutClipped(column, row, editor.text);
    // Five characters in a field of 20 leave 15 blanks from column + 5, which wipe what a deletion
    // left behind.
    PutClipped(column + length, row, blanks + length);
    PlaceCursor(column, row, editor.position, editor.overwrite);

    const uint8_t key = pc::ReadKey();
    // An extended key arrives as 0 followed by its scan code, so a second read is needed.
    if (key == 0) {
      ExtendedKey(editor, pc::ReadKey());
    } else if (key == pc::key::kEnter) {
      return 1;
    } else if (key == pc::key::kEsc) {
      return 0;
    } else if (key == pc::key::kBackspace) {
      if (editor.position > 0) RemoveCharAt(editor.text, --editor.position);
    } else if (!IsControl(key)) {
      TypeCharacter(editor, static_cast<char>(key));
    }
  }
}

}  // namespace

int AddCharAt(char* text, char ch, int16_t position, int16_t maxLength) {
  const auto length = static_cast<int16_t>(std::strlen(text));
  // Room is needed for the new character and the NUL: with maxLength 13, a text of 11 grows to 12,
  // and one of 12 is refused.
  if (position < 0 || position > length || length + 2 > maxLength) return 0;
  // The + 1 moves the NUL along with the tail.
  std::memmove(text + position + 1, text + position,
               static_cast<size_t>(length) - static_cast<size_t>(position) + 1);
  text[position] = ch;
  return 1;
}

int RemoveCharAt(char* text, int16_t position) {
  const auto length = static_cast<int16_t>(std::strlen(text));
  if (position >= 0 && position < length) {
    std::memmove(text + position, text + position + 1, static_cast<size_t>(length - position));
  }
  return 1;
}

int InputLine(char* target, int16_t maxLength, int16_t column, int16_t row) {
  auto* text = static_cast<char*>(pc::AllocateZeroed(static_cast<uint16_t>(maxLength + 1)));
  auto* frame = static_cast<char*>(pc::AllocateZeroed(static_cast<uint16_t>(maxLength + 3)));
  // Failed allocation returns 0, the same as Esc, with target untouched.
  if (text == nullptr || frame == nullptr) {
    pc::Release(text);
    pc::Release(frame);
    return 0;
  }
  std::memcpy(text, target, std::strlen(target) + 1);

  DrawFrame(frame, maxLength, column, row);
  // The box is drawn, so its buffer now serves as the field of blanks.
  std::memset(frame, ' ', static_cast<size_t>(maxLength));
  frame[maxLength] = '\0';

  Editor editor{text, maxLength, 0, false};
  const int result = Edit(editor, frame, column, row);
  if (result == 1) {
    // The zeros supply the ending NUL, which the copy below leaves out.
    std::memset(target, 0, static_cast<size_t>(maxLength));
    std::memcpy(target, text, static_cast<size_t>(Length(editor)));
  }
  pc::Release(frame);
  pc::Release(text);
  return result;
}

}  // namespace docview
