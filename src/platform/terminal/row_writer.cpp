#include "platform/terminal/row_writer.h"

#include <algorithm>
#include <clocale>
#include <cstring>
#include <cwchar>

namespace terminal {

namespace {

constexpr char32_t kReplacement = U'\uFFFD';

// Writes `c` as UTF-8 at `to` (room for four bytes); the bytes written.
size_t EncodeUtf8(char32_t c, char* to) {
  if (c < 0x80) {
    to[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    to[0] = static_cast<char>(0xC0 | (c >> 6));
    to[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    to[0] = static_cast<char>(0xE0 | (c >> 12));
    to[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    to[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  to[0] = static_cast<char>(0xF0 | (c >> 18));
  to[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  to[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  to[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

size_t Utf8Length(char32_t c) {
  return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// A UTF-8 character type, for widths that do not depend on the locale the
// program was started in (0 where the C library has none).
locale_t Utf8CharacterType() {
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  return utf8;
}

// setf and setb number the colours blue first; setaf and setab as ANSI.
int OldStyleColour(int ansi) {
  constexpr int kSwap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return (ansi & 8) | kSwap[ansi & 7];
}

// Renditions are only ever added to the pen; taking one away, or a colour
// back to the terminal's own, takes a reset.
bool MustReset(const Cursor& cursor, const Rendition& target) {
  const Rendition& now = cursor.rendition;
  return !cursor.renditionKnown || (now.bold && !target.bold) || (now.blink && !target.blink) ||
         (now.underline && !target.underline) || (now.reverse && !target.reverse) ||
         (target.foreground < 0 && now.foreground >= 0) ||
         (target.background < 0 && now.background >= 0);
}

}  // namespace

char32_t ShownCharacter(char32_t glyph) {
  if (glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0) || glyph > 0x10FFFF ||
      (glyph >= 0xD800 && glyph < 0xE000)) {
    return kReplacement;
  }
  const locale_t utf8 = Utf8CharacterType();
  const locale_t before = utf8 != nullptr ? uselocale(utf8) : nullptr;
  const int width = wcwidth(static_cast<wchar_t>(glyph));
  if (before != nullptr) uselocale(before);
  return width == 1 ? glyph : kReplacement;
}

RowWriter::RowWriter(const TerminalCapabilities& caps, const CursorMotion& motion, Palette palette,
                     int rows, int columns)
    : caps_(caps),
      motion_(motion),
      rows_(rows),
      columns_(columns),
      setAForeground_(caps.setAForeground),
      setABackground_(caps.setABackground),
      setForeground_(caps.setForeground),
      setBackground_(caps.setBackground),
      eraseEndResets_(ResetsPen(caps.clrEol)) {
  if (caps.setAForeground.empty() && caps.setForeground.empty()) palette = Palette::Mono;
  // What each attribute looks like here, without what the entry cannot do.
  for (size_t at = 0; at < renditions_.size(); ++at) {
    const CellLook look = LookOfAttribute(static_cast<uint8_t>(at), palette);
    hidden_[at] = look.hidden ? 1 : 0;
    Rendition& rendition = renditions_[at];
    rendition.foreground = palette == Palette::Mono ? int16_t{-1} : look.foreground;
    rendition.background = palette == Palette::Mono ? int16_t{-1} : look.background;
    rendition.bold = look.bold && !caps.enterBold.empty();
    rendition.blink = look.blink && !caps.enterBlink.empty();
    rendition.underline = look.underline && !caps.enterUnderline.empty();
    rendition.reverse = look.reverse && !caps.enterReverse.empty();
    textLooks_[at] = PackCell(0, rendition);
    blankLooks_[at] = PackCell(U' ', rendition);
  }
  shown_.fill({0, kReplacement});
}

void RowWriter::Resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
}

bool RowWriter::CanErase(const Rendition& rendition) const {
  if (rendition.underline || rendition.reverse) return false;
  return caps_.backColourErase || rendition.background < 0;
}

bool RowWriter::ResetsPen(const std::string& erase) {
  for (size_t at = erase.find("\x1b["); at != std::string::npos; at = erase.find("\x1b[", at + 1)) {
    const size_t end = erase.find_first_not_of("0123456789;", at + 2);
    const bool reset = erase[at + 2] == 'm' || erase[at + 2] == '0' || erase[at + 2] == ';';
    if (end != std::string::npos && erase[end] == 'm' && reset) return true;
  }
  return false;
}

PackedCell RowWriter::ErasedCell(const Cursor& cursor) const {
  if (!caps_.backColourErase) return PackCell(U' ', Rendition{});
  if (!cursor.renditionKnown) return kUnknown;
  Rendition erased;
  erased.background = cursor.rendition.background;
  return PackCell(U' ', erased);
}

// A blank shows neither its boldness nor its blinking, nor the colour that
// is not its paint: for one of those, what is in force will do.
Rendition RowWriter::Target(const Cursor& cursor, const Rendition& wanted, bool blank) const {
  Rendition target = wanted;
  if (blank && cursor.renditionKnown) {
    const Rendition& now = cursor.rendition;
    target.bold = now.bold;
    target.blink = now.blink;
    if (target.reverse) {
      target.background = now.background;
    } else {
      target.foreground = now.foreground;
    }
  }
  return target;
}

void RowWriter::SetColours(const Rendition& target, const Rendition& now, std::string& out) const {
  if (target.foreground >= 0 && target.foreground != now.foreground) {
    if (setAForeground_.Present()) {
      setAForeground_.AppendTo(out, target.foreground);
    } else {
      setForeground_.AppendTo(out, OldStyleColour(target.foreground));
    }
  }
  if (target.background >= 0 && target.background != now.background) {
    if (setABackground_.Present()) {
      setABackground_.AppendTo(out, target.background);
    } else {
      setBackground_.AppendTo(out, OldStyleColour(target.background));
    }
  }
}

void RowWriter::SetRendition(Cursor& cursor, const Rendition& wanted, bool blank,
                             std::string& out) const {
  const Rendition target = Target(cursor, wanted, blank);
  Rendition& now = cursor.rendition;
  if (cursor.renditionKnown && now == target) return;
  if (MustReset(cursor, target)) {
    out += caps_.exitAttributeMode;
    now = Rendition{};
    cursor.renditionKnown = true;
  }
  if (target.bold && !now.bold) out += caps_.enterBold;
  if (target.blink && !now.blink) out += caps_.enterBlink;
  if (target.underline && !now.underline) out += caps_.enterUnderline;
  if (target.reverse && !now.reverse) out += caps_.enterReverse;
  SetColours(target, now, out);
  now = target;
}

// One cell where the cursor stands, in its own rendition.
void RowWriter::PutCell(Cursor& cursor, const DesiredScreen& desired, size_t at,
                        std::string& out) const {
  const char32_t character = CharacterOf(desired.cells[at]);
  SetRendition(cursor, renditions_[desired.attributes[at]], character == U' ', out);
  char text[4];
  out.append(text, EncodeUtf8(character, text));
}

// Writes cells first..end-1 of a row, in order.
void RowWriter::WriteCells(State& state, const DesiredScreen& desired, int row, int first, int end,
                           std::string& out) const {
  Cursor& cursor = state.cursor;
  // Margins that wrap at once scroll the region when its bottom row's last
  // column is written: the whole screen is the region for that.
  const bool wrapsAtOnce = caps_.autoRightMargin && !caps_.eatNewlineGlitch;
  if (wrapsAtOnce && end == columns_ && (cursor.regionTop < 0 || row == cursor.regionBottom)) {
    motion_.SetRegion(cursor, 0, rows_ - 1, out);
  }
  motion_.MoveTo(cursor, row, first, out);
  const size_t base = static_cast<size_t>(row) * columns_;
  // The characters go through a buffer of their own, flushed before any
  // change of rendition.
  char text[256];
  size_t held = 0;
  for (int column = first; column < end; ++column) {
    const size_t at = base + column;
    const char32_t character = CharacterOf(desired.cells[at]);
    const Rendition& look = renditions_[desired.attributes[at]];
    const bool blank = character == U' ';
    if (!cursor.renditionKnown || !(Target(cursor, look, blank) == cursor.rendition)) {
      out.append(text, held);
      held = 0;
      SetRendition(cursor, look, blank, out);
    }
    if (held + 4 > sizeof text) {
      out.append(text, held);
      held = 0;
    }
    held += EncodeUtf8(character, text + held);
    state.shown[at] = desired.cells[at];
  }
  out.append(text, held);
  if (end < columns_) {
    cursor.column = end;
  } else if (!caps_.autoRightMargin) {
    cursor.column = columns_ - 1;  // stays on the last column
  } else if (caps_.eatNewlineGlitch) {
    cursor.column = columns_;  // a wrap pending
  } else {
    // Where a wrap at once leaves the cursor is not relied on: terminals
    // that hold it at the last column after all are common.
    cursor.row = -1;
    cursor.column = -1;
  }
}

// Whether the cursor stands at `from` with a pen that writes columns
// from..to-1 of the row as they are; `bytes` their text.
bool RowWriter::RewritesAsItIs(const Cursor& cursor, const DesiredScreen& desired, int row,
                               int from, int to, size_t& bytes) const {
  if (cursor.row != row || cursor.column != from || !cursor.renditionKnown) return false;
  const size_t base = static_cast<size_t>(row) * columns_;
  for (int i = from; i < to; ++i) {
    const char32_t character = CharacterOf(desired.cells[base + i]);
    const Rendition& look = renditions_[desired.attributes[base + i]];
    if (!(Target(cursor, look, character == U' ') == cursor.rendition)) return false;
    bytes += Utf8Length(character);
  }
  return true;
}

// Past unchanged columns from..to-1 to the next changed one: rewritten
// where that is no longer than the move.
void RowWriter::PassOver(State& state, const DesiredScreen& desired, int row, int from, int to,
                         std::string& out) const {
  Cursor& cursor = state.cursor;
  size_t bytes = 0;
  if (!RewritesAsItIs(cursor, desired, row, from, to, bytes)) {
    motion_.MoveTo(cursor, row, to, out);
    return;
  }
  const size_t reset = LosesRendition(caps_, cursor) ? caps_.exitAttributeMode.size() : 0;
  // Most gaps are a letter or two, shorter than any move past them.
  if (bytes <= reset + motion_.LeastForward(to - from, to)) {
    WriteCells(state, desired, row, from, to, out);
    return;
  }
  const CursorMotion::Move move = motion_.Plan(cursor, row, to);
  if (bytes <= reset + move.length) {
    WriteCells(state, desired, row, from, to, out);
  } else {
    motion_.Make(cursor, row, to, move, out);
  }
}

// Writes the changed cells of columns first..last of a row, and the
// unchanged ones between where rewriting them is shorter than moving past.
void RowWriter::WriteSpan(State& state, const DesiredScreen& desired, int row, int first, int last,
                          std::string& out) const {
  const size_t base = static_cast<size_t>(row) * columns_;
  const PackedCell* shown = state.shown.data() + base;
  const PackedCell* wanted = desired.cells.data() + base;
  for (int column = first; column <= last;) {
    const bool changed = shown[column] != wanted[column];
    int next = column + 1;
    while (next <= last && (shown[next] != wanted[next]) == changed) ++next;
    if (changed) {
      WriteCells(state, desired, row, column, next, out);
    } else if (next <= last) {
      PassOver(state, desired, row, column, next, out);
    }
    column = next;
  }
}

void RowWriter::DrawRow(State& state, const DesiredScreen& desired, int row, std::string& out) {
  int last = desired.columns - 1;
  // With margins that wrap at once, the bottom right cell cannot be written
  // without scrolling the screen: it is inserted where the entry can insert,
  // and left alone where it cannot.
  const bool corner =
      caps_.autoRightMargin && !caps_.eatNewlineGlitch && row == rows_ - 1 && last == columns_ - 1;
  if (corner) --last;
  DrawColumns(state, desired, row, last, out);
  const size_t at = static_cast<size_t>(row) * columns_ + columns_ - 1;
  if (corner && CornerDrawable() && state.shown[at] != desired.cells[at]) {
    DrawCorner(state, desired, out);
  }
}

void RowWriter::DrawColumns(State& state, const DesiredScreen& desired, int row, int last,
                            std::string& out) {
  const size_t base = static_cast<size_t>(row) * columns_;
  const PackedCell* shown = state.shown.data() + base;
  const PackedCell* wanted = desired.cells.data() + base;
  // Most rows of an update are as they were: compared whole first.
  if (last < 0 ||
      std::memcmp(shown, wanted, sizeof(PackedCell) * static_cast<size_t>(last + 1)) == 0) {
    return;
  }
  int first = 0;
  while (shown[first] == wanted[first]) ++first;
  int changedLast = last;
  while (shown[changedLast] == wanted[changedLast]) --changedLast;
  // A row that ends in one blank to the terminal's edge may be erased
  // there rather than written.
  int tail = columns_;
  const size_t end = base + columns_ - 1;
  const Rendition& endLook = renditions_[desired.attributes[end]];
  if (desired.columns == columns_ && !caps_.clrEol.empty() && IsBlankCell(desired.cells[end]) &&
      CanErase(endLook) && (!eraseEndResets_ || endLook.background < 0)) {
    tail = columns_ - 1;
    while (tail > 0 && wanted[tail - 1] == desired.cells[end]) --tail;
  }
  if (tail > changedLast) {
    WriteSpan(state, desired, row, first, changedLast, out);
    return;
  }
  // Up to the blanks as it is; from there both ways, the shorter kept.
  if (first < tail) WriteSpan(state, desired, row, first, tail - 1, out);
  EraseEnd(state, desired, row, std::max(first, tail), changedLast, out);
}

// Columns from..changedLast of a row that ends in blanks: written, or the
// row's end erased, whichever is shorter.
void RowWriter::EraseEnd(State& state, const DesiredScreen& desired, int row, int from,
                         int changedLast, std::string& out) {
  const size_t base = static_cast<size_t>(row) * columns_;
  const size_t end = base + columns_ - 1;
  const Cursor start = state.cursor;
  std::string& erased = erased_;
  erased.clear();
  motion_.MoveTo(state.cursor, row, from, erased);
  SetRendition(state.cursor, renditions_[desired.attributes[end]], true, erased);
  erased += caps_.clrEol;
  if (eraseEndResets_) state.cursor.rendition = Rendition{};
  const Cursor afterErased = state.cursor;
  const PackedCell blank = ErasedCell(afterErased);
  state.cursor = start;
  // Every changed cell costs a byte at least: where they outnumber the
  // erase's bytes, writing them cannot be shorter.
  size_t changed = 0;
  for (int column = from; column <= changedLast; ++column) {
    if (state.shown[base + column] != desired.cells[base + column]) ++changed;
  }
  if (changed <= erased.size()) {
    const size_t before = out.size();
    WriteSpan(state, desired, row, from, changedLast, out);
    if (out.size() - before <= erased.size()) return;
    out.resize(before);
  }
  const auto rowBegin = state.shown.begin() + static_cast<std::ptrdiff_t>(base);
  std::fill(rowBegin + from, rowBegin + columns_, blank);
  state.cursor = afterErased;
  out += erased;
}

bool RowWriter::CornerDrawable() const {
  const bool insertMode = !caps_.enterInsertMode.empty() && !caps_.exitInsertMode.empty();
  return columns_ >= 2 && (insertMode || !caps_.insertCharacter.empty());
}

// The bottom right cell of a terminal that wraps at once: written one
// column to its left, then pushed into place by inserting the cell that
// belongs there before it. The cursor is then addressed afresh.
void RowWriter::DrawCorner(State& state, const DesiredScreen& desired, std::string& out) const {
  Cursor& cursor = state.cursor;
  const int row = rows_ - 1;
  const int left = columns_ - 2;
  const size_t at = static_cast<size_t>(row) * columns_ + left;
  motion_.MoveTo(cursor, row, left, out);
  PutCell(cursor, desired, at + 1, out);
  cursor.column = left + 1;
  motion_.MoveTo(cursor, row, left, out);
  const bool insertMode = !caps_.enterInsertMode.empty() && !caps_.exitInsertMode.empty();
  out += insertMode ? caps_.enterInsertMode : caps_.insertCharacter;
  PutCell(cursor, desired, at, out);
  if (insertMode) out += caps_.exitInsertMode;
  state.shown[at] = desired.cells[at];
  state.shown[at + 1] = desired.cells[at + 1];
  cursor.row = -1;
  cursor.column = -1;
}

}  // namespace terminal
