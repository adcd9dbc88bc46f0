#include "platform/terminal/screen_writer.h"

#include <curses.h>
#include <term.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/terminal/terminfo_entry.h"

// term.h names every capability as a macro; these are our words too.
#undef columns
#undef lines

namespace terminal {

namespace {

using Key = ScreenWriter::Key;
using Rendition = ScreenWriter::Rendition;
using Cursor = ScreenWriter::Cursor;
using State = ScreenWriter::State;

constexpr Key kUnknown = ~Key{0};       // no character is that large
constexpr Key kOutside = kUnknown - 1;  // outside the frame: left as it is
constexpr char32_t kReplacement = U'\uFFFD';

// A key: the character in bits 0-20, foreground + 1 in 21-29, background + 1
// in 30-38, then bold, blink, underline, reverse. A blank shows only its
// background (the foreground under reverse), underline and reverse.
Key KeyOf(char32_t character, const Rendition& look) {
  if (character == U' ') {
    const int paint = look.reverse ? look.foreground : look.background;
    return Key{U' '} | (Key(paint + 1) << 30) | (Key{look.underline} << 41) |
           (Key{look.reverse} << 42);
  }
  return Key{character} | (Key(look.foreground + 1) << 21) | (Key(look.background + 1) << 30) |
         (Key{look.bold} << 39) | (Key{look.blink} << 40) | (Key{look.underline} << 41) |
         (Key{look.reverse} << 42);
}

char32_t CharacterOf(Key key) {
  return static_cast<char32_t>(key & 0x1FFFFF);
}

bool IsBlankKey(Key key) {
  return (key & 0x1FFFFF) == U' ' && key < kOutside;
}

char32_t Drawable(char32_t character) {
  if (character < 0x20 || (character >= 0x7F && character < 0xA0) || character > 0x10FFFF ||
      (character >= 0xD800 && character < 0xE000)) {
    return kReplacement;
  }
  return character;
}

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

// The longest run of one-column steps weighed against a parameter.
constexpr int kMostSteps = 8;

void AppendRepeated(const std::string& one, int count, std::string& out) {
  for (int i = 0; i < count; ++i) out += one;
}

// Standout modes may not survive a move where the entry says so.
bool LosesRendition(const TerminalCapabilities& caps, const Cursor& cursor) {
  const Rendition& now = cursor.rendition;
  return !caps.moveStandoutMode && cursor.renditionKnown &&
         (now.bold || now.blink || now.underline || now.reverse);
}

// A string of the entry in force, as term.h names it: read where the entry
// keeps it, without a search by name.
std::string EntryString(const char* value) {
  // nullptr: the entry lacks it; (char*)-1: it cancels it.
  if (value == nullptr || reinterpret_cast<std::intptr_t>(value) == -1) return {};
  return WithoutPadding(value);
}

bool Has(const std::string& capability) {
  return !capability.empty();
}

// setf and setb number the colours blue first; setaf and setab as ANSI.
int OldStyleColour(int ansi) {
  constexpr int kSwap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return (ansi & 8) | kSwap[ansi & 7];
}

}  // namespace

struct ScreenWriter::ScrollPlan {
  bool up = true;
  int lines = 0;  // 0: no scroll
  int top = 0;
  int bottom = 0;
};

TerminalCapabilities CurrentTerminalCapabilities() {
  TerminalCapabilities caps;
  caps.enterCaMode = EntryString(enter_ca_mode);
  caps.exitCaMode = EntryString(exit_ca_mode);
  caps.keypadXmit = EntryString(keypad_xmit);
  caps.keypadLocal = EntryString(keypad_local);
  caps.clearScreen = EntryString(clear_screen);
  caps.clrEol = EntryString(clr_eol);
  caps.clrEos = EntryString(clr_eos);
  caps.cursorHome = EntryString(cursor_home);
  caps.cursorAddress = EntryString(cursor_address);
  caps.columnAddress = EntryString(column_address);
  caps.rowAddress = EntryString(row_address);
  caps.parmRight = EntryString(parm_right_cursor);
  caps.parmLeft = EntryString(parm_left_cursor);
  caps.parmUp = EntryString(parm_up_cursor);
  caps.parmDown = EntryString(parm_down_cursor);
  caps.cursorRight = EntryString(cursor_right);
  caps.cursorLeft = EntryString(cursor_left);
  caps.cursorUp = EntryString(cursor_up);
  caps.cursorDown = EntryString(cursor_down);
  caps.carriageReturn = EntryString(carriage_return);
  caps.changeScrollRegion = EntryString(change_scroll_region);
  caps.scrollForward = EntryString(scroll_forward);
  caps.scrollReverse = EntryString(scroll_reverse);
  caps.parmIndex = EntryString(parm_index);
  caps.parmRindex = EntryString(parm_rindex);
  caps.exitAttributeMode = EntryString(exit_attribute_mode);
  caps.enterBold = EntryString(enter_bold_mode);
  caps.enterBlink = EntryString(enter_blink_mode);
  caps.enterUnderline = EntryString(enter_underline_mode);
  caps.enterReverse = EntryString(enter_reverse_mode);
  caps.setAForeground = EntryString(set_a_foreground);
  caps.setABackground = EntryString(set_a_background);
  caps.setForeground = EntryString(set_foreground);
  caps.setBackground = EntryString(set_background);
  caps.cursorInvisible = EntryString(cursor_invisible);
  caps.cursorNormal = EntryString(cursor_normal);
  caps.cursorVisible = EntryString(cursor_visible);
  caps.autoRightMargin = tigetflag("am") > 0;
  caps.eatNewlineGlitch = tigetflag("xenl") > 0;
  caps.backColourErase = tigetflag("bce") > 0;
  caps.moveStandoutMode = tigetflag("msgr") > 0;
  // Numbers through the terminfo layer: it has them in full (pairs may be
  // 65536), where term.h's table holds them cut to 16 bits.
  caps.colours = tigetnum("colors");
  caps.pairs = tigetnum("pairs");
  return caps;
}

bool CapabilitiesOfType(const char* type, TerminalCapabilities& capabilities) {
  return WithEntryOfType(type, [&] { capabilities = CurrentTerminalCapabilities(); });
}

ScreenWriter::ScreenWriter(TerminalCapabilities capabilities, Palette palette, int rows,
                           int columns)
    : caps_(std::move(capabilities)), palette_(palette), rows_(rows), columns_(columns) {
  if (!Has(caps_.carriageReturn)) caps_.carriageReturn.assign(1, '\r');
  if (!Has(caps_.setAForeground) && !Has(caps_.setForeground)) palette_ = Palette::Mono;
  cursorAddress_ = CapabilityFormat(caps_.cursorAddress);
  columnAddress_ = CapabilityFormat(caps_.columnAddress);
  rowAddress_ = CapabilityFormat(caps_.rowAddress);
  parmRight_ = CapabilityFormat(caps_.parmRight);
  parmLeft_ = CapabilityFormat(caps_.parmLeft);
  parmUp_ = CapabilityFormat(caps_.parmUp);
  parmDown_ = CapabilityFormat(caps_.parmDown);
  changeScrollRegion_ = CapabilityFormat(caps_.changeScrollRegion);
  parmIndex_ = CapabilityFormat(caps_.parmIndex);
  parmRindex_ = CapabilityFormat(caps_.parmRindex);
  setAForeground_ = CapabilityFormat(caps_.setAForeground);
  setABackground_ = CapabilityFormat(caps_.setABackground);
  setForeground_ = CapabilityFormat(caps_.setForeground);
  setBackground_ = CapabilityFormat(caps_.setBackground);
  // What each attribute looks like here, without what the entry cannot do.
  renditions_.resize(256);
  hidden_.resize(256);
  textKeys_.resize(256);
  blankKeys_.resize(256);
  for (int attribute = 0; attribute < 256; ++attribute) {
    const auto at = static_cast<size_t>(attribute);
    const CellLook look = LookOfAttribute(static_cast<uint8_t>(attribute), palette_);
    hidden_[at] = look.hidden;
    Rendition& rendition = renditions_[at];
    rendition.foreground = palette_ == Palette::Mono ? int16_t{-1} : look.foreground;
    rendition.background = palette_ == Palette::Mono ? int16_t{-1} : look.background;
    rendition.bold = look.bold && Has(caps_.enterBold);
    rendition.blink = look.blink && Has(caps_.enterBlink);
    rendition.underline = look.underline && Has(caps_.enterUnderline);
    rendition.reverse = look.reverse && Has(caps_.enterReverse);
    textKeys_[at] = KeyOf(0, rendition);
    blankKeys_[at] = KeyOf(U' ', rendition);
  }
  Resize(rows, columns);
}

void ScreenWriter::Invalidate() {
  invalid_ = true;
  state_.cursor = Cursor{};
  state_.shown.assign(static_cast<size_t>(rows_) * columns_, kUnknown);
}

void ScreenWriter::Resize(int rows, int columns) {
  rows_ = std::max(rows, 1);
  columns_ = std::max(columns, 1);
  desired_.kept = false;
  Invalidate();
}

std::string ScreenWriter::Begin() {
  std::string out = caps_.enterCaMode + caps_.keypadXmit;
  Invalidate();
  SetRegion(state_.cursor, 0, rows_ - 1, out);
  return out;
}

std::string ScreenWriter::End() {
  std::string out;
  Cursor& cursor = state_.cursor;
  if (cursor.regionTop != 0 || cursor.regionBottom != rows_ - 1) {
    SetRegion(cursor, 0, rows_ - 1, out);
  }
  out += caps_.exitAttributeMode;
  cursor.rendition = Rendition{};
  if (cursor.visibility != 1) out += caps_.cursorNormal;
  // Without an alternate screen the shell goes on below what docview showed.
  if (!Has(caps_.exitCaMode)) MoveTo(cursor, rows_ - 1, 0, out);
  out += caps_.keypadLocal + caps_.exitCaMode;
  Invalidate();
  return out;
}

void ScreenWriter::SetRegion(Cursor& cursor, int top, int bottom, std::string& out) const {
  if (!changeScrollRegion_.Present()) {
    cursor.regionTop = 0;
    cursor.regionBottom = rows_ - 1;
    return;
  }
  changeScrollRegion_.AppendTo(out, top, bottom);
  cursor.regionTop = top;
  cursor.regionBottom = bottom;
  cursor.row = -1;  // most terminals home the cursor; not all
  cursor.column = -1;
}

bool ScreenWriter::CanErase(const Rendition& rendition) const {
  if (rendition.underline || rendition.reverse) return false;
  return caps_.backColourErase || rendition.background < 0;
}

ScreenWriter::Key ScreenWriter::ErasedKey(const Cursor& cursor) const {
  if (!caps_.backColourErase) return KeyOf(U' ', Rendition{});
  if (!cursor.renditionKnown) return kUnknown;
  Rendition erased;
  erased.background = cursor.rendition.background;
  return KeyOf(U' ', erased);
}

// A blank shows neither its boldness nor its blinking, nor the colour that
// is not its paint: for one of those, what is in force will do.
ScreenWriter::Rendition ScreenWriter::Target(const Cursor& cursor, const Rendition& wanted,
                                             bool blank) const {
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

void ScreenWriter::SetRendition(Cursor& cursor, const Rendition& wanted, bool blank,
                                std::string& out) const {
  const Rendition target = Target(cursor, wanted, blank);
  Rendition& now = cursor.rendition;
  if (cursor.renditionKnown && now == target) return;
  const bool reset = !cursor.renditionKnown || (now.bold && !target.bold) ||
                     (now.blink && !target.blink) || (now.underline && !target.underline) ||
                     (now.reverse && !target.reverse) ||
                     (target.foreground < 0 && now.foreground >= 0) ||
                     (target.background < 0 && now.background >= 0);
  if (reset) {
    out += caps_.exitAttributeMode;
    now = Rendition{};
    cursor.renditionKnown = true;
  }
  if (target.bold && !now.bold) out += caps_.enterBold;
  if (target.blink && !now.blink) out += caps_.enterBlink;
  if (target.underline && !now.underline) out += caps_.enterUnderline;
  if (target.reverse && !now.reverse) out += caps_.enterReverse;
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
  now = target;
}

// A way along a row from a known column, and its bytes.
struct ScreenWriter::Way {
  enum Kind : uint8_t { None, Stay, Address, Parm, Steps, Return, ReturnParm, ReturnSteps };
  Kind kind = None;
  size_t length = 0;
};

// A way to a cell: its bytes are weighed before any is written.
struct ScreenWriter::Move {
  enum Kind : uint8_t { None, Address, Home, Feeds, Relative, HomeDown };
  enum Vertical : uint8_t { Same, RowAddress, Parm, Steps };
  Kind kind = None;
  Vertical vertical = Same;
  bool returnFirst = false;  // Relative: a return, then along the row from its start
  Way way;                   // along the row, after the rest
  size_t length = 0;
};

// The shortest move along a row: of the ways the entry has, the first of
// the shortest, in this order.
ScreenWriter::Way ScreenWriter::HorizontalWay(int from, int to) const {
  if (from == to) return {Way::Stay, 0};
  Way best;
  const auto consider = [&best](Way::Kind kind, size_t length) {
    if (best.kind == Way::None || length < best.length) best = {kind, length};
  };
  if (columnAddress_.Present()) consider(Way::Address, columnAddress_.Length(to));
  const int distance = to > from ? to - from : from - to;
  const CapabilityFormat& parm = to > from ? parmRight_ : parmLeft_;
  const std::string& one = to > from ? caps_.cursorRight : caps_.cursorLeft;
  if (parm.Present()) consider(Way::Parm, parm.Length(distance));
  if (Has(one) && distance <= kMostSteps) consider(Way::Steps, one.size() * distance);
  if (to < from) {
    const size_t back = caps_.carriageReturn.size();
    if (to == 0) consider(Way::Return, back);
    if (to > 0 && parmRight_.Present()) consider(Way::ReturnParm, back + parmRight_.Length(to));
    if (to > 0 && Has(caps_.cursorRight) && to <= kMostSteps) {
      consider(Way::ReturnSteps, back + caps_.cursorRight.size() * to);
    }
  }
  return best;
}

void ScreenWriter::AppendHorizontal(const Way& way, int from, int to, std::string& out) const {
  const int distance = to > from ? to - from : from - to;
  switch (way.kind) {
    case Way::None:
    case Way::Stay:
      break;
    case Way::Address:
      columnAddress_.AppendTo(out, to);
      break;
    case Way::Parm:
      (to > from ? parmRight_ : parmLeft_).AppendTo(out, distance);
      break;
    case Way::Steps:
      AppendRepeated(to > from ? caps_.cursorRight : caps_.cursorLeft, distance, out);
      break;
    case Way::Return:
      out += caps_.carriageReturn;
      break;
    case Way::ReturnParm:
      out += caps_.carriageReturn;
      parmRight_.AppendTo(out, to);
      break;
    case Way::ReturnSteps:
      out += caps_.carriageReturn;
      AppendRepeated(caps_.cursorRight, to, out);
      break;
  }
}

// Every way the entry offers, weighed by its bytes; the first of the
// shortest is taken.
ScreenWriter::Move ScreenWriter::PlanMove(const Cursor& cursor, int row, int column) const {
  Move best;
  const auto consider = [&best](const Move& move) {
    if (best.kind == Move::None || move.length < best.length) best = move;
  };
  const size_t back = caps_.carriageReturn.size();
  if (cursorAddress_.Present()) {
    consider({Move::Address, Move::Same, false, {}, cursorAddress_.Length(row, column)});
  }
  if (row == 0 && column == 0 && Has(caps_.cursorHome)) {
    consider({Move::Home, Move::Same, false, {}, caps_.cursorHome.size()});
  }
  if (cursor.row >= 0 && cursor.column >= 0) {
    // Out of a pending wrap only a return to the row's start is sure.
    const bool pending = cursor.column >= columns_;
    const int from = pending ? 0 : cursor.column;
    struct Vertical {
      Move::Vertical kind;
      size_t length;
    };
    Vertical verticals[3];
    int count = 0;
    if (row == cursor.row) {
      verticals[count++] = {Move::Same, 0};
    } else {
      if (rowAddress_.Present()) verticals[count++] = {Move::RowAddress, rowAddress_.Length(row)};
      // Relative moves stop at the scroll region's margins and a line feed
      // at its bottom scrolls it: none may cross one.
      const bool down = row > cursor.row;
      const bool crosses = cursor.regionTop < 0 ||
                           (down ? cursor.row <= cursor.regionBottom && cursor.regionBottom < row
                                 : row < cursor.regionTop && cursor.regionTop <= cursor.row);
      const int rowsAway = down ? row - cursor.row : cursor.row - row;
      if (!crosses) {
        const CapabilityFormat& many = down ? parmDown_ : parmUp_;
        const std::string& one = down ? caps_.cursorDown : caps_.cursorUp;
        if (many.Present()) verticals[count++] = {Move::Parm, many.Length(rowsAway)};
        if (Has(one) && rowsAway <= kMostSteps) {
          verticals[count++] = {Move::Steps, one.size() * rowsAway};
        }
        if (down && rowsAway <= kMostSteps) {
          // A line feed goes down a row whether or not the terminal adds a
          // return to it; after a return it ends at the row's start either way.
          const Way way = HorizontalWay(0, column);
          if (way.kind != Way::None) {
            consider({Move::Feeds, Move::Same, true, way, back + rowsAway + way.length});
          }
        }
      }
    }
    if (count > 0) {
      const Way here = HorizontalWay(from, column);
      const Way start = HorizontalWay(0, column);
      for (int i = 0; i < count; ++i) {
        const Vertical& vertical = verticals[i];
        if (here.kind != Way::None) {
          consider({Move::Relative, vertical.kind, pending, here,
                    (pending ? back : 0) + vertical.length + here.length});
        }
        if (start.kind != Way::None) {
          consider(
              {Move::Relative, vertical.kind, true, start, back + vertical.length + start.length});
        }
      }
    }
  }
  if (best.kind == Move::None && Has(caps_.cursorHome)) {
    const Way way = HorizontalWay(0, column);
    const size_t down = Has(caps_.cursorDown) ? caps_.cursorDown.size() : 1;
    if (way.kind != Way::None) {
      consider({Move::HomeDown, Move::Same, true, way,
                caps_.cursorHome.size() + down * row + way.length});
    }
  }
  return best;
}

void ScreenWriter::AppendMove(const Move& move, const Cursor& cursor, int row, int column,
                              std::string& out) const {
  const int rowsAway = row > cursor.row ? row - cursor.row : cursor.row - row;
  switch (move.kind) {
    case Move::None:
      return;
    case Move::Address:
      cursorAddress_.AppendTo(out, row, column);
      return;
    case Move::Home:
      out += caps_.cursorHome;
      return;
    case Move::Feeds:
      out += caps_.carriageReturn;
      out.append(static_cast<size_t>(rowsAway), '\n');
      AppendHorizontal(move.way, 0, column, out);
      return;
    case Move::HomeDown:
      out += caps_.cursorHome;
      if (Has(caps_.cursorDown)) {
        AppendRepeated(caps_.cursorDown, row, out);
      } else {
        out.append(static_cast<size_t>(row), '\n');
      }
      AppendHorizontal(move.way, 0, column, out);
      return;
    case Move::Relative:
      break;
  }
  if (move.returnFirst) out += caps_.carriageReturn;
  const bool down = row > cursor.row;
  switch (move.vertical) {
    case Move::Same:
      break;
    case Move::RowAddress:
      rowAddress_.AppendTo(out, row);
      break;
    case Move::Parm:
      (down ? parmDown_ : parmUp_).AppendTo(out, rowsAway);
      break;
    case Move::Steps:
      AppendRepeated(down ? caps_.cursorDown : caps_.cursorUp, rowsAway, out);
      break;
  }
  AppendHorizontal(move.way, move.returnFirst ? 0 : cursor.column, column, out);
}

void ScreenWriter::MoveTo(Cursor& cursor, int row, int column, std::string& out) const {
  if (cursor.row == row && cursor.column == column) return;
  MoveTo(cursor, row, column, PlanMove(cursor, row, column), out);
}

void ScreenWriter::MoveTo(Cursor& cursor, int row, int column, const Move& move,
                          std::string& out) const {
  if (LosesRendition(caps_, cursor)) {
    out += caps_.exitAttributeMode;
    cursor.rendition = Rendition{};
  }
  AppendMove(move, cursor, row, column, out);
  cursor.row = row;
  cursor.column = column;
}

// Writes cells first..end-1 of a row, in order, each as WriteCell would.
void ScreenWriter::WriteCells(State& state, const Desired& desired, int row, int first, int end,
                              std::string& out) const {
  Cursor& cursor = state.cursor;
  MoveTo(cursor, row, first, out);
  const size_t base = static_cast<size_t>(row) * columns_;
  // The characters go through a buffer of their own, flushed before any
  // change of rendition.
  char text[256];
  size_t held = 0;
  for (int column = first; column < end; ++column) {
    const size_t at = base + column;
    const char32_t character = CharacterOf(desired.keys[at]);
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
    state.shown[at] = desired.keys[at];
  }
  out.append(text, held);
  const int column = end - 1;
  if (column + 1 < columns_) {
    cursor.column = column + 1;
  } else if (!caps_.autoRightMargin) {
    cursor.column = column;  // stays on the last column
  } else if (caps_.eatNewlineGlitch) {
    cursor.column = columns_;  // a wrap pending
  } else {
    cursor.row = row + 1;  // wrapped at once
    cursor.column = 0;
  }
}

// No move along a row from a column to `to`, `distance` columns on, is
// shorter than this.
size_t ScreenWriter::LeastForward(int distance, int to) const {
  constexpr size_t kNone = ~size_t{0} / 2;
  const auto least = [](const CapabilityFormat& capability) {
    return capability.Present() ? capability.LeastLength() : kNone;
  };
  const auto steps = [this](int count) {
    return Has(caps_.cursorRight) && count <= kMostSteps ? caps_.cursorRight.size() * count : kNone;
  };
  const size_t along = std::min(least(columnAddress_), least(parmRight_));
  const size_t here = std::min(along, steps(distance));
  const size_t fromStart = caps_.carriageReturn.size() + std::min(along, steps(to));
  const size_t result = std::min({least(cursorAddress_), here, fromStart});
  return result < kNone ? result : 0;  // no way at all: nothing is known
}

// Writes the changed cells of columns first..last of a row, and the
// unchanged ones between where rewriting them is shorter than moving past.
void ScreenWriter::WriteSpan(State& state, const Desired& desired, int row, int first, int last,
                             std::string& out) const {
  const size_t base = static_cast<size_t>(row) * columns_;
  const Key* shown = state.shown.data() + base;
  const Key* wanted = desired.keys.data() + base;
  int column = first;
  while (column <= last) {
    if (shown[column] != wanted[column]) {
      int end = column + 1;
      while (end <= last && shown[end] != wanted[end]) ++end;
      WriteCells(state, desired, row, column, end, out);
      column = end;
      continue;
    }
    int next = column;
    while (next <= last && shown[next] == wanted[next]) ++next;
    if (next > last) break;
    Cursor& cursor = state.cursor;
    bool rewrite = cursor.row == row && cursor.column == column && cursor.renditionKnown;
    size_t bytes = 0;
    for (int i = column; rewrite && i < next; ++i) {
      const Rendition& look = renditions_[desired.attributes[base + i]];
      const char32_t character = CharacterOf(wanted[i]);
      rewrite = Target(cursor, look, character == U' ') == cursor.rendition;
      bytes += Utf8Length(character);
    }
    if (rewrite) {
      const size_t reset = LosesRendition(caps_, cursor) ? caps_.exitAttributeMode.size() : 0;
      // Most gaps are a letter or two, shorter than any move past them.
      rewrite = bytes <= reset + LeastForward(next - column, next);
      if (!rewrite) {
        const Move move = PlanMove(cursor, row, next);
        rewrite = bytes <= reset + move.length;
        if (!rewrite) {
          MoveTo(cursor, row, next, move, out);
          column = next;
          continue;
        }
      }
    }
    if (rewrite) {
      WriteCells(state, desired, row, column, next, out);
    } else {
      MoveTo(cursor, row, next, out);
    }
    column = next;
  }
}

void ScreenWriter::DrawRow(State& state, const Desired& desired, int row, std::string& out) {
  const size_t base = static_cast<size_t>(row) * columns_;
  int last = desired.columns - 1;
  // With margins that wrap at once, the bottom right cell cannot be written
  // without scrolling the screen: it is left alone.
  if (caps_.autoRightMargin && !caps_.eatNewlineGlitch && row == rows_ - 1 &&
      last == columns_ - 1) {
    --last;
  }
  const Key* shown = state.shown.data() + base;
  const Key* wanted = desired.keys.data() + base;
  // Most rows of an update are as they were: compared whole first.
  if (last >= 0 && std::memcmp(shown, wanted, sizeof(Key) * static_cast<size_t>(last + 1)) == 0) {
    return;
  }
  int first = 0;
  while (first <= last && shown[first] == wanted[first]) ++first;
  if (first > last) return;
  int changedLast = last;
  while (shown[changedLast] == wanted[changedLast]) --changedLast;

  // A row that ends in one blank to the terminal's edge may be erased
  // there rather than written.
  int tail = columns_;
  const size_t end = base + columns_ - 1;
  if (desired.columns == columns_ && Has(caps_.clrEol) && IsBlankKey(desired.keys[end]) &&
      CanErase(renditions_[desired.attributes[end]])) {
    tail = columns_ - 1;
    while (tail > 0 && wanted[tail - 1] == desired.keys[end]) --tail;
  }
  if (tail > changedLast) {
    WriteSpan(state, desired, row, first, changedLast, out);
    return;
  }
  // Up to the blanks as it is; from there both ways, the shorter kept.
  if (first < tail) WriteSpan(state, desired, row, first, tail - 1, out);
  const int from = std::max(first, tail);
  const Cursor start = state.cursor;
  std::string& erased = erased_;
  erased.clear();
  MoveTo(state.cursor, row, from, erased);
  SetRendition(state.cursor, renditions_[desired.attributes[end]], true, erased);
  erased += caps_.clrEol;
  const Cursor afterErased = state.cursor;
  const Key blank = ErasedKey(afterErased);
  state.cursor = start;
  // Every changed cell costs a byte at least: where they outnumber the
  // erase's bytes, writing them cannot be shorter.
  size_t changed = 0;
  for (int column = from; column <= changedLast; ++column) {
    if (shown[column] != wanted[column]) ++changed;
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

void ScreenWriter::Clear(State& state, const Desired& desired, std::string& out) const {
  // In the colour most of the frame's blanks have, where an erase takes it
  // and the frame covers the terminal; else in the terminal's own.
  Rendition erase;
  if (caps_.backColourErase && desired.wholeTerminal) {
    std::array<int, 258> counts{};
    for (size_t at = 0; at < desired.keys.size(); ++at) {
      if (CharacterOf(desired.keys[at]) != U' ') continue;
      const Rendition& look = renditions_[desired.attributes[at]];
      if (CanErase(look)) ++counts[static_cast<size_t>(look.background + 1)];
    }
    const auto most = std::max_element(counts.begin(), counts.end()) - counts.begin();
    erase.background = static_cast<int16_t>(most - 1);
  }
  Cursor& cursor = state.cursor;
  SetRendition(cursor, erase, true, out);
  if (Has(caps_.clearScreen)) {
    out += caps_.clearScreen;
  } else {
    MoveTo(cursor, 0, 0, out);
    out += caps_.clrEos;
  }
  cursor.row = 0;
  cursor.column = 0;
  std::fill(state.shown.begin(), state.shown.end(), ErasedKey(cursor));
}

ScreenWriter::ScrollPlan ScreenWriter::BestScroll(const State& state, const Desired& desired) {
  ScrollPlan best;
  if (!desired.wholeTerminal) return best;
  // Rows compare by their first cells first: most pairs differ there.
  const auto rowsEqual = [&](int wanted, int shown) {
    const Key* from = desired.keys.data() + static_cast<ptrdiff_t>(wanted) * columns_;
    const Key* at = state.shown.data() + static_cast<ptrdiff_t>(shown) * columns_;
    return from[0] == at[0] && std::equal(from + 1, from + columns_, at + 1);
  };
  std::vector<char>& settled = settledRows_;
  settled.resize(static_cast<size_t>(rows_));
  for (int row = 0; row < rows_; ++row) settled[static_cast<size_t>(row)] = rowsEqual(row, row);
  int bestGain = 0;
  for (const bool up : {true, false}) {
    if (!Has(up ? caps_.scrollForward : caps_.scrollReverse)) continue;
    for (int lines = 1; lines < rows_; ++lines) {
      // Runs of rows that such a scroll brings into place.
      int run = 0;
      int moved = 0;
      for (int row = 0; row <= rows_ - lines; ++row) {
        const int wanted = up ? row : row + lines;
        const int shown = up ? row + lines : row;
        // A row already in place may lie inside the run (rows that repeat
        // are in place either way); only the others gain.
        if (row < rows_ - lines && rowsEqual(wanted, shown)) {
          ++run;
          if (!settled[static_cast<size_t>(wanted)]) ++moved;
          continue;
        }
        const int top = row - run;
        const int bottom = row - 1 + lines;
        const bool whole = top == 0 && bottom == rows_ - 1;
        if (moved > 0 && (whole || changeScrollRegion_.Present())) {
          // A rough gain: the dearer the rows moved, the more a scroll saves.
          const int gain = moved * columns_ - 32 - lines * 4;
          if (gain > bestGain) {
            bestGain = gain;
            best = {up, lines, top, bottom};
          }
        }
        run = 0;
        moved = 0;
      }
    }
  }
  return best;
}

void ScreenWriter::Scroll(State& state, const Desired& desired, const ScrollPlan& plan,
                          std::string& out) const {
  Cursor& cursor = state.cursor;
  if (cursor.regionTop != plan.top || cursor.regionBottom != plan.bottom) {
    SetRegion(cursor, plan.top, plan.bottom, out);
  }
  // The rows that come in are erased in the colour in force: the one the
  // first of them ends in, where an erase can take it.
  if (caps_.backColourErase) {
    const int incoming = plan.up ? plan.bottom - plan.lines + 1 : plan.top;
    const size_t end = static_cast<size_t>(incoming) * columns_ + columns_ - 1;
    const Rendition& look = renditions_[desired.attributes[end]];
    SetRendition(cursor, CanErase(look) ? look : Rendition{}, true, out);
  }
  MoveTo(cursor, plan.up ? plan.bottom : plan.top, 0, out);
  const std::string& one = plan.up ? caps_.scrollForward : caps_.scrollReverse;
  const CapabilityFormat& many = plan.up ? parmIndex_ : parmRindex_;
  if (many.Present() && plan.lines > 1 && many.Length(plan.lines) < one.size() * plan.lines) {
    many.AppendTo(out, plan.lines);
  } else {
    AppendRepeated(one, plan.lines, out);
  }
  const Key blank = ErasedKey(cursor);
  const auto rowAt = [&](int row) {
    return state.shown.begin() + static_cast<std::ptrdiff_t>(row) * columns_;
  };
  if (plan.up) {
    std::copy(rowAt(plan.top + plan.lines), rowAt(plan.bottom + 1), rowAt(plan.top));
    std::fill(rowAt(plan.bottom - plan.lines + 1), rowAt(plan.bottom + 1), blank);
  } else {
    std::copy_backward(rowAt(plan.top), rowAt(plan.bottom - plan.lines + 1),
                       rowAt(plan.bottom + 1));
    std::fill(rowAt(plan.top), rowAt(plan.top + plan.lines), blank);
  }
}

// Stops, false, once the bytes pass `budget`: another way is then shorter.
bool ScreenWriter::Draw(State& state, const Desired& desired, bool clear, const ScrollPlan* scroll,
                        size_t budget, std::string& out) {
  if (clear) Clear(state, desired, out);
  if (scroll != nullptr) Scroll(state, desired, *scroll, out);
  for (int row = 0; row < desired.rows; ++row) {
    DrawRow(state, desired, row, out);
    if (out.size() > budget) return false;
  }
  return true;
}

std::string ScreenWriter::Update(const Frame& frame) {
  Desired& desired = desired_;
  // Only rows the cells hold in full are drawn.
  const int held = frame.columns > 0 ? static_cast<int>(frame.cells.size() / frame.columns) : 0;
  const int rows = std::clamp(std::min(frame.rows, held), 0, rows_);
  const int columns = std::clamp(frame.columns, 0, columns_);
  const bool reuse = desired.kept && desired.wholeTerminal && rows == desired.rows &&
                     columns == desired.columns &&
                     frame.repeats.size() == static_cast<size_t>(rows);
  desired.rows = rows;
  desired.columns = columns;
  desired.wholeTerminal = desired.rows == rows_ && desired.columns == columns_;
  const size_t cells = static_cast<size_t>(rows_) * columns_;
  // Outside the frame the terminal stays as the last clear left it.
  if (!desired.wholeTerminal || desired.keys.size() != cells) {
    desired.keys.assign(cells, kOutside);
    desired.attributes.assign(cells, 0x07);
  }
  // Rows that moved are moved in the last frame's keys; where they move both
  // ways they are converted afresh.
  bool moved = false;
  for (int row = 0; reuse && row < rows; ++row) {
    moved = moved || (frame.repeats[row] >= 0 && frame.repeats[row] != row);
  }
  const bool movedInPlace =
      moved &&
      MoveRepeatedRows(desired.keys.data(), frame.repeats, static_cast<size_t>(columns_)) &&
      MoveRepeatedRows(desired.attributes.data(), frame.repeats, static_cast<size_t>(columns_));
  for (int row = 0; row < desired.rows; ++row) {
    const size_t rowAt = static_cast<size_t>(row) * columns_;
    Key* keys = desired.keys.data() + rowAt;
    uint8_t* attributes = desired.attributes.data() + rowAt;
    const int from = reuse ? frame.repeats[row] : -1;
    if (from == row || (from >= 0 && movedInPlace)) continue;
    const ScreenCell* cell = frame.cells.data() + static_cast<size_t>(row) * frame.columns;
    for (int column = 0; column < desired.columns; ++column, ++cell) {
      const uint8_t attribute = cell->attribute;
      const char32_t character = hidden_[attribute] != 0 ? U' ' : Drawable(cell->character);
      attributes[column] = attribute;
      keys[column] = character == U' ' ? blankKeys_[attribute] : textKeys_[attribute] | character;
    }
  }
  desired.kept = true;
  std::string out;
  constexpr size_t kAny = ~size_t{0};
  if (invalid_) {
    Draw(state_, desired, true, nullptr, kAny, out);
    invalid_ = false;
  } else {
    // After a scroll where rows moved, plainly, after a clear where little
    // stays: the shortest is sent, and each way stops once it is longer.
    // The plain way draws on the state itself; the scroll on a copy; the
    // clear needs only the cursor, since it sets every cell.
    const Cursor start = state_.cursor;
    const ScrollPlan scroll = BestScroll(state_, desired);
    bool scrolled = false;
    if (scroll.lines > 0) {
      trial_.shown = state_.shown;
      trial_.cursor = start;
      scrolled = Draw(trial_, desired, false, &scroll, kAny, out);
    }
    attempt_.clear();
    if (Draw(state_, desired, false, nullptr, scrolled ? out.size() : kAny, attempt_) &&
        (!scrolled || attempt_.size() < out.size())) {
      std::swap(out, attempt_);
    } else {
      std::swap(state_, trial_);
    }
    if (out.size() > cells / 2) {
      trial_.shown.resize(cells);
      trial_.cursor = start;
      attempt_.clear();
      if (Draw(trial_, desired, true, nullptr, out.size(), attempt_) &&
          attempt_.size() < out.size()) {
        std::swap(out, attempt_);
        std::swap(state_, trial_);
      }
    }
  }

  Cursor& cursor = state_.cursor;
  int visibility = 0;
  if (frame.cursor != pc::CursorShape::Hidden && frame.cursorRow >= 0 && frame.cursorColumn >= 0 &&
      frame.cursorRow < desired.rows && frame.cursorColumn < desired.columns) {
    visibility = frame.cursor == pc::CursorShape::Block && Has(caps_.cursorVisible) ? 2 : 1;
  }
  if (visibility != cursor.visibility) {
    out += visibility == 0   ? caps_.cursorInvisible
           : visibility == 2 ? caps_.cursorVisible
                             : caps_.cursorNormal;
    cursor.visibility = visibility;
  }
  if (visibility != 0) MoveTo(cursor, frame.cursorRow, frame.cursorColumn, out);
  return out;
}

}  // namespace terminal
