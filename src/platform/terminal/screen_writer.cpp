#include "platform/terminal/screen_writer.h"

#include <curses.h>
#include <fcntl.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <utility>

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

void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

size_t Utf8Length(char32_t c) {
  return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// Padding ($<5>, $<2*/>) is for terminals of the past: taken out.
std::string WithoutPadding(const char* text) {
  std::string result;
  for (const char* p = text; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = p + 2;
      while (*end != '\0' && *end != '>') ++end;
      if (*end == '>') {
        p = end;
        continue;
      }
    }
    result += *p;
  }
  return result;
}

std::string StringCapability(const char* name) {
  const char* value = tigetstr(name);
  // (char*)-1: no capability of that name; nullptr: the entry lacks it.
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

// The frame, as keys over the whole terminal, and what to draw for each cell.
struct ScreenWriter::Desired {
  int rows = 0;  // the frame's, within the terminal
  int columns = 0;
  bool wholeTerminal = false;  // the frame covers every cell
  std::vector<Key> keys;       // terminal rows x columns
  std::vector<char32_t> characters;
  std::vector<uint8_t> attributes;
};

struct ScreenWriter::ScrollPlan {
  bool up = true;
  int lines = 0;  // 0: no scroll
  int top = 0;
  int bottom = 0;
};

TerminalCapabilities CurrentTerminalCapabilities() {
  TerminalCapabilities caps;
  caps.enterCaMode = StringCapability("smcup");
  caps.exitCaMode = StringCapability("rmcup");
  caps.keypadXmit = StringCapability("smkx");
  caps.keypadLocal = StringCapability("rmkx");
  caps.clearScreen = StringCapability("clear");
  caps.clrEol = StringCapability("el");
  caps.clrEos = StringCapability("ed");
  caps.cursorHome = StringCapability("home");
  caps.cursorAddress = StringCapability("cup");
  caps.columnAddress = StringCapability("hpa");
  caps.rowAddress = StringCapability("vpa");
  caps.parmRight = StringCapability("cuf");
  caps.parmLeft = StringCapability("cub");
  caps.parmUp = StringCapability("cuu");
  caps.parmDown = StringCapability("cud");
  caps.cursorRight = StringCapability("cuf1");
  caps.cursorLeft = StringCapability("cub1");
  caps.cursorUp = StringCapability("cuu1");
  caps.cursorDown = StringCapability("cud1");
  caps.carriageReturn = StringCapability("cr");
  caps.changeScrollRegion = StringCapability("csr");
  caps.scrollForward = StringCapability("ind");
  caps.scrollReverse = StringCapability("ri");
  caps.parmIndex = StringCapability("indn");
  caps.parmRindex = StringCapability("rin");
  caps.exitAttributeMode = StringCapability("sgr0");
  caps.enterBold = StringCapability("bold");
  caps.enterBlink = StringCapability("blink");
  caps.enterUnderline = StringCapability("smul");
  caps.enterReverse = StringCapability("rev");
  caps.setAForeground = StringCapability("setaf");
  caps.setABackground = StringCapability("setab");
  caps.setForeground = StringCapability("setf");
  caps.setBackground = StringCapability("setb");
  caps.cursorInvisible = StringCapability("civis");
  caps.cursorNormal = StringCapability("cnorm");
  caps.cursorVisible = StringCapability("cvvis");
  caps.autoRightMargin = tigetflag("am") > 0;
  caps.eatNewlineGlitch = tigetflag("xenl") > 0;
  caps.backColourErase = tigetflag("bce") > 0;
  caps.moveStandoutMode = tigetflag("msgr") > 0;
  caps.colours = tigetnum("colors");
  caps.pairs = tigetnum("pairs");
  return caps;
}

const std::string& ScreenWriter::Format(const std::string& capability, int first,
                                        int second) const {
  const FormatKey key{&capability, first, second};
  const auto found = formatted_.find(key);
  if (found != formatted_.end()) return found->second;
  const char* text =
      second < 0 ? tiparm(capability.c_str(), first) : tiparm(capability.c_str(), first, second);
  return formatted_.emplace(key, WithoutPadding(text != nullptr ? text : "")).first->second;
}

bool CapabilitiesOfType(const char* type, TerminalCapabilities& capabilities) {
  TERMINAL* const previous = cur_term;
  const int fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  int error = 0;
  const bool found = fd >= 0 && setupterm(type, fd, &error) == OK;
  if (found) {
    capabilities = CurrentTerminalCapabilities();
    del_curterm(cur_term);
  }
  set_curterm(previous);
  if (fd >= 0) close(fd);
  return found;
}

ScreenWriter::ScreenWriter(TerminalCapabilities capabilities, Palette palette, int rows,
                           int columns)
    : caps_(std::move(capabilities)), palette_(palette), rows_(rows), columns_(columns) {
  if (!Has(caps_.carriageReturn)) caps_.carriageReturn.assign(1, '\r');
  if (!Has(caps_.setAForeground) && !Has(caps_.setForeground)) palette_ = Palette::Mono;
  // What each attribute looks like here, without what the entry cannot do.
  renditions_.resize(256);
  hidden_.resize(256);
  for (int attribute = 0; attribute < 256; ++attribute) {
    const CellLook look = LookOfAttribute(static_cast<uint8_t>(attribute), palette_);
    hidden_[static_cast<size_t>(attribute)] = look.hidden;
    Rendition& rendition = renditions_[static_cast<size_t>(attribute)];
    rendition.foreground = palette_ == Palette::Mono ? int16_t{-1} : look.foreground;
    rendition.background = palette_ == Palette::Mono ? int16_t{-1} : look.background;
    rendition.bold = look.bold && Has(caps_.enterBold);
    rendition.blink = look.blink && Has(caps_.enterBlink);
    rendition.underline = look.underline && Has(caps_.enterUnderline);
    rendition.reverse = look.reverse && Has(caps_.enterReverse);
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
  if (!Has(caps_.changeScrollRegion)) {
    cursor.regionTop = 0;
    cursor.regionBottom = rows_ - 1;
    return;
  }
  out += Format(caps_.changeScrollRegion, top, bottom);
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
    out += Has(caps_.setAForeground)
               ? Format(caps_.setAForeground, target.foreground)
               : Format(caps_.setForeground, OldStyleColour(target.foreground));
  }
  if (target.background >= 0 && target.background != now.background) {
    out += Has(caps_.setABackground)
               ? Format(caps_.setABackground, target.background)
               : Format(caps_.setBackground, OldStyleColour(target.background));
  }
  now = target;
}

// The shortest move along a row from a known column; false when the entry
// has none.
bool ScreenWriter::Horizontal(int from, int to, std::string& out) const {
  if (from == to) return true;
  std::string best;
  bool found = false;
  const auto consider = [&](std::string candidate) {
    if (!found || candidate.size() < best.size()) best = std::move(candidate);
    found = true;
  };
  const auto steps = [](const std::string& one, int count) {
    std::string repeated;
    for (int i = 0; i < count; ++i) repeated += one;
    return repeated;
  };
  constexpr int kMostSteps = 8;
  if (Has(caps_.columnAddress)) consider(Format(caps_.columnAddress, to));
  const int distance = to > from ? to - from : from - to;
  const std::string& parm = to > from ? caps_.parmRight : caps_.parmLeft;
  const std::string& one = to > from ? caps_.cursorRight : caps_.cursorLeft;
  if (Has(parm)) consider(Format(parm, distance));
  if (Has(one) && distance <= kMostSteps) consider(steps(one, distance));
  if (to < from) {
    if (to == 0) consider(caps_.carriageReturn);
    if (to > 0 && Has(caps_.parmRight)) {
      consider(caps_.carriageReturn + Format(caps_.parmRight, to));
    }
    if (to > 0 && Has(caps_.cursorRight) && to <= kMostSteps) {
      consider(caps_.carriageReturn + steps(caps_.cursorRight, to));
    }
  }
  if (!found) return false;
  out += best;
  return true;
}

void ScreenWriter::MoveTo(Cursor& cursor, int row, int column, std::string& out) const {
  if (cursor.row == row && cursor.column == column) return;
  const Rendition& now = cursor.rendition;
  if (!caps_.moveStandoutMode && cursor.renditionKnown &&
      (now.bold || now.blink || now.underline || now.reverse)) {
    out += caps_.exitAttributeMode;
    cursor.rendition = Rendition{};
  }
  std::string best;
  bool found = false;
  const auto consider = [&](const std::string& candidate) {
    if (!found || candidate.size() < best.size()) best = candidate;
    found = true;
  };
  if (Has(caps_.cursorAddress)) consider(Format(caps_.cursorAddress, row, column));
  if (row == 0 && column == 0 && Has(caps_.cursorHome)) consider(caps_.cursorHome);
  if (cursor.row >= 0 && cursor.column >= 0) {
    // Out of a pending wrap only a return to the row's start is sure.
    const bool pending = cursor.column >= columns_;
    const std::string lead = pending ? caps_.carriageReturn : std::string();
    const int from = pending ? 0 : cursor.column;
    std::vector<std::string> verticals;
    if (row == cursor.row) {
      verticals.emplace_back();
    } else {
      if (Has(caps_.rowAddress)) verticals.push_back(Format(caps_.rowAddress, row));
      // Relative moves stop at the scroll region's margins and a line feed
      // at its bottom scrolls it: none may cross one.
      const bool down = row > cursor.row;
      const bool crosses = cursor.regionTop < 0 ||
                           (down ? cursor.row <= cursor.regionBottom && cursor.regionBottom < row
                                 : row < cursor.regionTop && cursor.regionTop <= cursor.row);
      const int count = down ? row - cursor.row : cursor.row - row;
      if (!crosses) {
        const std::string& many = down ? caps_.parmDown : caps_.parmUp;
        const std::string& one = down ? caps_.cursorDown : caps_.cursorUp;
        if (Has(many)) verticals.push_back(Format(many, count));
        if (Has(one) && count <= 8) {
          std::string repeated;
          for (int i = 0; i < count; ++i) repeated += one;
          verticals.push_back(repeated);
        }
        if (down && count <= 8) {
          // A line feed goes down a row whether or not the terminal adds a
          // return to it; after a return it ends at the row's start either way.
          std::string feeds = caps_.carriageReturn;
          for (int i = 0; i < count; ++i) feeds += '\n';
          if (Horizontal(0, column, feeds)) consider(feeds);
        }
      }
    }
    for (const std::string& vertical : verticals) {
      std::string move = lead + vertical;
      if (Horizontal(from, column, move)) consider(move);
      std::string fromStart = caps_.carriageReturn + vertical;
      if (Horizontal(0, column, fromStart)) consider(fromStart);
    }
  }
  if (!found && Has(caps_.cursorHome)) {
    std::string move = caps_.cursorHome;
    for (int i = 0; i < row; ++i) move += Has(caps_.cursorDown) ? caps_.cursorDown : "\n";
    if (Horizontal(0, column, move)) consider(move);
  }
  out += best;
  cursor.row = row;
  cursor.column = column;
}

void ScreenWriter::WriteCell(State& state, const Desired& desired, int row, int column,
                             std::string& out) const {
  const size_t at = static_cast<size_t>(row) * columns_ + column;
  Cursor& cursor = state.cursor;
  MoveTo(cursor, row, column, out);
  const char32_t character = desired.characters[at];
  SetRendition(cursor, renditions_[desired.attributes[at]], character == U' ', out);
  AppendUtf8(character, out);
  state.shown[at] = desired.keys[at];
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

// Writes the changed cells of columns first..last of a row, and the
// unchanged ones between where rewriting them is shorter than moving past.
void ScreenWriter::WriteSpan(State& state, const Desired& desired, int row, int first, int last,
                             std::string& out) const {
  const size_t base = static_cast<size_t>(row) * columns_;
  const auto same = [&](int column) {
    return state.shown[base + column] == desired.keys[base + column];
  };
  int column = first;
  while (column <= last) {
    if (!same(column)) {
      WriteCell(state, desired, row, column, out);
      ++column;
      continue;
    }
    int next = column;
    while (next <= last && same(next)) ++next;
    if (next > last) break;
    Cursor moved = state.cursor;
    std::string move;
    MoveTo(moved, row, next, move);
    bool rewrite = state.cursor.row == row && state.cursor.column == column;
    size_t bytes = 0;
    for (int i = column; rewrite && i < next; ++i) {
      const Rendition& look = renditions_[desired.attributes[base + i]];
      rewrite = state.cursor.renditionKnown &&
                Target(state.cursor, look, desired.characters[base + i] == U' ') ==
                    state.cursor.rendition;
      bytes += Utf8Length(desired.characters[base + i]);
    }
    if (rewrite && bytes <= move.size()) {
      for (int i = column; i < next; ++i) WriteCell(state, desired, row, i, out);
    } else {
      out += move;
      state.cursor = moved;
    }
    column = next;
  }
}

void ScreenWriter::DrawRow(State& state, const Desired& desired, int row, std::string& out) const {
  const size_t base = static_cast<size_t>(row) * columns_;
  int last = desired.columns - 1;
  // With margins that wrap at once, the bottom right cell cannot be written
  // without scrolling the screen: it is left alone.
  if (caps_.autoRightMargin && !caps_.eatNewlineGlitch && row == rows_ - 1 &&
      last == columns_ - 1) {
    --last;
  }
  int first = 0;
  while (first <= last && state.shown[base + first] == desired.keys[base + first]) ++first;
  if (first > last) return;
  int changedLast = last;
  while (state.shown[base + changedLast] == desired.keys[base + changedLast]) --changedLast;

  // A row that ends in one blank to the terminal's edge may be erased
  // there rather than written.
  int tail = columns_;
  const size_t end = base + columns_ - 1;
  if (desired.columns == columns_ && Has(caps_.clrEol) && IsBlankKey(desired.keys[end]) &&
      CanErase(renditions_[desired.attributes[end]])) {
    tail = columns_ - 1;
    while (tail > 0 && desired.keys[base + tail - 1] == desired.keys[end]) --tail;
  }
  if (tail > changedLast) {
    WriteSpan(state, desired, row, first, changedLast, out);
    return;
  }
  // Up to the blanks as it is; from there both ways, the shorter kept.
  if (first < tail) WriteSpan(state, desired, row, first, tail - 1, out);
  const int from = std::max(first, tail);
  const auto rowBegin = state.shown.begin() + static_cast<std::ptrdiff_t>(base);
  const Cursor start = state.cursor;
  std::string erased;
  MoveTo(state.cursor, row, from, erased);
  SetRendition(state.cursor, renditions_[desired.attributes[end]], true, erased);
  erased += caps_.clrEol;
  const Cursor afterErased = state.cursor;
  const Key blank = ErasedKey(afterErased);

  state.cursor = start;
  std::string written;
  WriteSpan(state, desired, row, from, changedLast, written);
  if (written.size() <= erased.size()) {
    out += written;
    return;
  }
  std::fill(rowBegin + from, rowBegin + columns_, blank);
  state.cursor = afterErased;
  out += erased;
}

void ScreenWriter::Clear(State& state, const Desired& desired, std::string& out) const {
  // In the colour most of the frame's blanks have, where an erase takes it
  // and the frame covers the terminal; else in the terminal's own.
  Rendition erase;
  if (caps_.backColourErase && desired.wholeTerminal) {
    std::vector<int> counts(258, 0);
    for (size_t at = 0; at < desired.keys.size(); ++at) {
      if (desired.characters[at] != U' ') continue;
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

ScreenWriter::ScrollPlan ScreenWriter::BestScroll(const State& state,
                                                  const Desired& desired) const {
  ScrollPlan best;
  if (!desired.wholeTerminal) return best;
  const auto rowsEqual = [&](int wanted, int shown) {
    const auto from = desired.keys.begin() + static_cast<std::ptrdiff_t>(wanted) * columns_;
    const auto at = state.shown.begin() + static_cast<std::ptrdiff_t>(shown) * columns_;
    return std::equal(from, from + columns_, at);
  };
  std::vector<char> settled(static_cast<size_t>(rows_));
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
        if (moved > 0 && (whole || Has(caps_.changeScrollRegion))) {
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
  const std::string& many = plan.up ? caps_.parmIndex : caps_.parmRindex;
  std::string steps;
  for (int i = 0; i < plan.lines; ++i) steps += one;
  if (Has(many) && plan.lines > 1) {
    std::string once = Format(many, plan.lines);
    if (once.size() < steps.size()) steps = std::move(once);
  }
  out += steps;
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
                        size_t budget, std::string& out) const {
  if (clear) Clear(state, desired, out);
  if (scroll != nullptr) Scroll(state, desired, *scroll, out);
  for (int row = 0; row < desired.rows; ++row) {
    DrawRow(state, desired, row, out);
    if (out.size() > budget) return false;
  }
  return true;
}

std::string ScreenWriter::Update(const Frame& frame) {
  Desired desired;
  // Only rows the cells hold in full are drawn.
  const int held = frame.columns > 0 ? static_cast<int>(frame.cells.size() / frame.columns) : 0;
  desired.rows = std::clamp(std::min(frame.rows, held), 0, rows_);
  desired.columns = std::clamp(frame.columns, 0, columns_);
  desired.wholeTerminal = desired.rows == rows_ && desired.columns == columns_;
  const size_t cells = static_cast<size_t>(rows_) * columns_;
  // Outside the frame the terminal stays as the last clear left it.
  desired.keys.assign(cells, kOutside);
  desired.characters.assign(cells, U' ');
  desired.attributes.assign(cells, 0x07);
  for (int row = 0; row < desired.rows; ++row) {
    for (int column = 0; column < desired.columns; ++column) {
      const ScreenCell& cell = frame.cells[static_cast<size_t>(row) * frame.columns + column];
      const size_t at = static_cast<size_t>(row) * columns_ + column;
      const char32_t character = hidden_[cell.attribute] ? U' ' : Drawable(cell.character);
      desired.characters[at] = character;
      desired.attributes[at] = cell.attribute;
      desired.keys[at] = KeyOf(character, renditions_[cell.attribute]);
    }
  }
  std::string out;
  constexpr size_t kAny = ~size_t{0};
  if (invalid_) {
    Draw(state_, desired, true, nullptr, kAny, out);
    invalid_ = false;
  } else {
    // After a scroll where rows moved, plainly, after a clear where little
    // stays: the shortest is sent, and each way stops once it is longer.
    State best;
    bool found = false;
    const auto attempt = [&](bool clear, const ScrollPlan* scroll) {
      State trial = state_;
      std::string bytes;
      if (!Draw(trial, desired, clear, scroll, found ? out.size() : kAny, bytes)) return;
      if (found && bytes.size() >= out.size()) return;
      out = std::move(bytes);
      best = std::move(trial);
      found = true;
    };
    const ScrollPlan scroll = BestScroll(state_, desired);
    if (scroll.lines > 0) attempt(false, &scroll);
    attempt(false, nullptr);
    if (out.size() > cells / 2) attempt(true, nullptr);
    state_ = std::move(best);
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
