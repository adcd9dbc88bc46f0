#include "platform/terminal/screen_writer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace terminal {

namespace {

constexpr size_t kAny = ~size_t{0};

void AppendRepeated(const std::string& one, int count, std::string& out) {
  for (int i = 0; i < count; ++i) out += one;
}

}  // namespace

ScreenWriter::ScreenWriter(TerminalCapabilities capabilities, Palette palette, int rows,
                           int columns)
    : caps_(std::move(capabilities)),
      rows_(rows),
      columns_(columns),
      motion_(caps_, rows, columns),
      rowWriter_(caps_, motion_, palette, rows, columns) {
  if (caps_.carriageReturn.empty()) caps_.carriageReturn.assign(1, '\r');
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
  motion_.Resize(rows_, columns_);
  rowWriter_.Resize(rows_, columns_);
  desired_.kept = false;
  Invalidate();
}

std::string ScreenWriter::Begin() {
  std::string out = caps_.enterCaMode + caps_.keypadXmit;
  Invalidate();
  motion_.SetRegion(state_.cursor, 0, rows_ - 1, out);
  return out;
}

std::string ScreenWriter::End() {
  std::string out;
  Cursor& cursor = state_.cursor;
  if (cursor.regionTop != 0 || cursor.regionBottom != rows_ - 1) {
    motion_.SetRegion(cursor, 0, rows_ - 1, out);
  }
  out += caps_.exitAttributeMode;
  cursor.rendition = Rendition{};
  if (cursor.visibility != 1) out += caps_.cursorNormal;
  // Without an alternate screen the shell goes on below what docview showed.
  if (caps_.exitCaMode.empty()) motion_.MoveTo(cursor, rows_ - 1, 0, out);
  out += caps_.keypadLocal + caps_.exitCaMode;
  Invalidate();
  return out;
}

// The frame as keys over the whole terminal; rows it says repeat the last
// frame's are taken from that, moved where they moved.
void ScreenWriter::TakeFrame(const Frame& frame) {
  DesiredScreen& desired = desired_;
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
  if (!desired.wholeTerminal || desired.cells.size() != cells) {
    desired.cells.assign(cells, kOutside);
    desired.attributes.assign(cells, 0x07);
  }
  ConvertRows(frame, reuse);
  desired.kept = true;
}

// Rows that moved are moved in the last frame's cells; where they move both
// ways they are converted afresh, as is every row not said to repeat.
void ScreenWriter::ConvertRows(const Frame& frame, bool reuse) {
  DesiredScreen& desired = desired_;
  bool moved = false;
  for (int row = 0; reuse && row < desired.rows; ++row) {
    moved = moved || (frame.repeats[row] >= 0 && frame.repeats[row] != row);
  }
  const auto width = static_cast<size_t>(columns_);
  const bool movedInPlace = moved && MoveRepeatedRows(desired.cells.data(), frame.repeats, width) &&
                            MoveRepeatedRows(desired.attributes.data(), frame.repeats, width);
  for (int row = 0; row < desired.rows; ++row) {
    const int from = reuse ? frame.repeats[row] : -1;
    if (from == row || (from >= 0 && movedInPlace)) continue;
    const size_t rowAt = static_cast<size_t>(row) * columns_;
    PackedCell* cells = desired.cells.data() + rowAt;
    uint8_t* attributes = desired.attributes.data() + rowAt;
    const ScreenCell* cell = frame.cells.data() + static_cast<size_t>(row) * frame.columns;
    for (int column = 0; column < desired.columns; ++column, ++cell) {
      attributes[column] = cell->attribute;
      cells[column] = rowWriter_.PackedCellOf(cell->character, cell->attribute);
    }
  }
}

std::string ScreenWriter::Update(const Frame& frame) {
  TakeFrame(frame);
  std::string out;
  if (invalid_) {
    Draw(state_, true, {}, kAny, out);
    invalid_ = false;
  } else {
    ScrollPlans& plans = scrolls_;
    plans.clear();
    ScrollPlan clearing;
    if (!Told(frame, plans)) {
      const ScrollPlan best = BestScroll(state_);
      if (best.lines > 0) plans.push_back(best);
      clearing = ClearingScroll(state_);
    }
    DrawShortest(plans, clearing, out);
  }
  PlaceCursor(frame, out);
  return out;
}

// After the scrolls where rows moved, after scrolling out the rows an
// update rewrites, plainly, else after a clear where little stays: the shortest
// is sent, and each way stops once it is longer. The plain way draws on the
// state itself; the scrolls on copies; the clear needs only the cursor,
// since it sets every cell.
void ScreenWriter::DrawShortest(const ScrollPlans& scrolls, const ScrollPlan& clearing,
                                std::string& out) {
  const Cursor start = state_.cursor;
  bool scrolled = false;
  if (!scrolls.empty()) {
    trial_.shown = state_.shown;
    trial_.cursor = start;
    scrolled = Draw(trial_, false, scrolls, kAny, out);
  }
  if (clearing.lines > 0) {
    cleared_.shown = state_.shown;
    cleared_.cursor = start;
    attempt_.clear();
    if (Draw(cleared_, false, {clearing}, scrolled ? out.size() : kAny, attempt_) &&
        (!scrolled || attempt_.size() < out.size())) {
      std::swap(out, attempt_);
      std::swap(trial_, cleared_);
      scrolled = true;
    }
  }
  attempt_.clear();
  if (Draw(state_, false, {}, scrolled ? out.size() : kAny, attempt_) &&
      (!scrolled || attempt_.size() < out.size())) {
    std::swap(out, attempt_);
  } else {
    std::swap(state_, trial_);
  }
  // Where the rows that change were scrolled out, a clear would write the
  // same rows and the others besides.
  const size_t cells = static_cast<size_t>(rows_) * columns_;
  if (clearing.lines == 0 && out.size() > cells / 2) {
    trial_.shown.resize(cells);
    trial_.cursor = start;
    attempt_.clear();
    if (Draw(trial_, true, {}, out.size(), attempt_) && attempt_.size() < out.size()) {
      std::swap(out, attempt_);
      std::swap(state_, trial_);
    }
  }
}

void ScreenWriter::PlaceCursor(const Frame& frame, std::string& out) {
  Cursor& cursor = state_.cursor;
  int visibility = 0;
  if (frame.cursor != pc::CursorShape::Hidden && frame.cursorRow >= 0 && frame.cursorColumn >= 0 &&
      frame.cursorRow < desired_.rows && frame.cursorColumn < desired_.columns) {
    visibility = frame.cursor == pc::CursorShape::Block && !caps_.cursorVisible.empty() ? 2 : 1;
  }
  if (visibility != cursor.visibility) {
    out += visibility == 0   ? caps_.cursorInvisible
           : visibility == 2 ? caps_.cursorVisible
                             : caps_.cursorNormal;
    cursor.visibility = visibility;
  }
  if (visibility != 0) motion_.MoveTo(cursor, frame.cursorRow, frame.cursorColumn, out);
}

void ScreenWriter::Clear(State& state, std::string& out) const {
  const DesiredScreen& desired = desired_;
  // In the colour most of the frame's blanks have, where an erase takes it
  // and the frame covers the terminal; else in the terminal's own.
  Rendition erase;
  const bool resets = caps_.clearScreen.empty() && RowWriter::ResetsPen(caps_.clrEos);
  if (caps_.backColourErase && desired.wholeTerminal && !resets) {
    std::array<int, 258> counts{};
    for (size_t at = 0; at < desired.cells.size(); ++at) {
      if (CharacterOf(desired.cells[at]) != U' ') continue;
      const Rendition& look = rowWriter_.RenditionOf(desired.attributes[at]);
      if (rowWriter_.CanErase(look)) ++counts[static_cast<size_t>(look.background + 1)];
    }
    const auto most = std::max_element(counts.begin(), counts.end()) - counts.begin();
    erase.background = static_cast<int16_t>(most - 1);
  }
  Cursor& cursor = state.cursor;
  rowWriter_.SetRendition(cursor, erase, true, out);
  if (!caps_.clearScreen.empty()) {
    out += caps_.clearScreen;
  } else {
    motion_.MoveTo(cursor, 0, 0, out);
    out += caps_.clrEos;
    if (resets) cursor.rendition = Rendition{};
  }
  cursor.row = 0;
  cursor.column = 0;
  std::fill(state.shown.begin(), state.shown.end(), rowWriter_.ErasedCell(cursor));
}

// The scrolls the frame tells of, as the terminal can make them: none
// where it cannot make one of them. False when it tells of none.
bool ScreenWriter::Told(const Frame& frame, ScrollPlans& plans) const {
  if (frame.scrolls.empty()) return false;
  if (!desired_.wholeTerminal) return true;
  for (const FrameScroll& scroll : frame.scrolls) {
    const bool whole = scroll.top == 0 && scroll.bottom == rows_ - 1;
    const std::string& one = scroll.up ? caps_.scrollForward : caps_.scrollReverse;
    if (scroll.top < 0 || scroll.bottom >= rows_ || scroll.lines <= 0 ||
        scroll.lines > scroll.bottom - scroll.top || one.empty() ||
        !(whole || motion_.HasRegions())) {
      plans.clear();
      return true;
    }
    plans.push_back({scroll.up, scroll.lines, scroll.top, scroll.bottom});
  }
  return true;
}

// Rows compare by their first cells first: most pairs differ there.
bool ScreenWriter::RowsEqual(const State& state, int wanted, int shown) const {
  const PackedCell* from = desired_.cells.data() + static_cast<std::ptrdiff_t>(wanted) * columns_;
  const PackedCell* at = state.shown.data() + static_cast<std::ptrdiff_t>(shown) * columns_;
  return from[0] == at[0] && std::equal(from + 1, from + columns_, at + 1);
}

// The runs of rows that a scroll of `lines` up or down brings into place,
// weighed against the best so far.
void ScreenWriter::Consider(const State& state, bool up, int lines, int& bestGain,
                            ScrollPlan& best) const {
  int run = 0;
  int moved = 0;
  for (int row = 0; row <= rows_ - lines; ++row) {
    const int wanted = up ? row : row + lines;
    const int shown = up ? row + lines : row;
    // A row already in place may lie inside the run (rows that repeat are
    // in place either way); only the others gain.
    if (row < rows_ - lines && RowsEqual(state, wanted, shown)) {
      ++run;
      if (settledRows_[static_cast<size_t>(wanted)] == 0) ++moved;
      continue;
    }
    const int top = row - run;
    const int bottom = row - 1 + lines;
    const bool whole = top == 0 && bottom == rows_ - 1;
    // A rough gain: the dearer the rows moved, the more a scroll saves.
    const int gain = moved * columns_ - 32 - lines * 4;
    if (moved > 0 && (whole || motion_.HasRegions()) && gain > bestGain) {
      bestGain = gain;
      best = {up, lines, top, bottom};
    }
    run = 0;
    moved = 0;
  }
}

// Rows a quarter or more of whose cells change, from the first such row to
// the last: scrolled out of a region of their own, they come in blank and
// are written without an erase at each end (a page turned). No plan where
// they are fewer than half the rows.
ScreenWriter::ScrollPlan ScreenWriter::ClearingScroll(const State& state) const {
  ScrollPlan plan;
  if (!desired_.wholeTerminal || caps_.scrollForward.empty()) return plan;
  int first = -1;
  int last = -1;
  for (int row = 0; row < rows_; ++row) {
    const size_t base = static_cast<size_t>(row) * columns_;
    int changed = 0;
    for (int column = 0; column < columns_; ++column) {
      changed += state.shown[base + column] != desired_.cells[base + column] ? 1 : 0;
    }
    if (4 * changed < columns_) continue;
    if (first < 0) first = row;
    last = row;
  }
  const int lines = last - first + 1;
  const bool whole = first == 0 && last == rows_ - 1;
  if (first < 0 || 2 * lines < rows_ || !(whole || motion_.HasRegions())) return plan;
  return {true, lines, first, last};
}

// The scroll that brings most rows into place, for moves nobody told of.
ScreenWriter::ScrollPlan ScreenWriter::BestScroll(const State& state) {
  ScrollPlan best;
  if (!desired_.wholeTerminal) return best;
  settledRows_.resize(static_cast<size_t>(rows_));
  for (int row = 0; row < rows_; ++row) {
    settledRows_[static_cast<size_t>(row)] = RowsEqual(state, row, row) ? 1 : 0;
  }
  int bestGain = 0;
  for (const bool up : {true, false}) {
    if ((up ? caps_.scrollForward : caps_.scrollReverse).empty()) continue;
    for (int lines = 1; lines < rows_; ++lines) Consider(state, up, lines, bestGain, best);
  }
  return best;
}

void ScreenWriter::Scroll(State& state, const ScrollPlan& plan, std::string& out) const {
  Cursor& cursor = state.cursor;
  if (cursor.regionTop != plan.top || cursor.regionBottom != plan.bottom) {
    motion_.SetRegion(cursor, plan.top, plan.bottom, out);
  }
  // The rows that come in are erased in the colour in force: the one the
  // first of them ends in, where an erase can take it.
  if (caps_.backColourErase) {
    const int incoming = plan.up ? plan.bottom - plan.lines + 1 : plan.top;
    const size_t end = static_cast<size_t>(incoming) * columns_ + columns_ - 1;
    const Rendition& look = rowWriter_.RenditionOf(desired_.attributes[end]);
    rowWriter_.SetRendition(cursor, rowWriter_.CanErase(look) ? look : Rendition{}, true, out);
  }
  motion_.MoveTo(cursor, plan.up ? plan.bottom : plan.top, 0, out);
  const std::string& one = plan.up ? caps_.scrollForward : caps_.scrollReverse;
  const CapabilityFormat& many = plan.up ? motion_.parmIndex() : motion_.parmRindex();
  if (many.Present() && plan.lines > 1 && many.Length(plan.lines) < one.size() * plan.lines) {
    many.AppendTo(out, plan.lines);
  } else {
    AppendRepeated(one, plan.lines, out);
  }
  const PackedCell blank = rowWriter_.ErasedCell(cursor);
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

// The last row an update changes, where it begins in the pen's rendition
// and the first does not, and no scroll moves it (the status line of a page
// turned): drawn first, it takes the pen to the other rows' once instead of
// there and back. -1 where there is none.
int ScreenWriter::RowInPen(const State& state, const ScrollPlans& scrolls) const {
  if (!state.cursor.renditionKnown) return -1;
  const auto firstChange = [&](int row) {
    const size_t base = static_cast<size_t>(row) * columns_;
    for (int column = 0; column < desired_.columns; ++column) {
      if (state.shown[base + column] != desired_.cells[base + column]) return base + column;
    }
    return kAny;
  };
  int first = 0;
  while (first < desired_.rows && firstChange(first) == kAny) ++first;
  int last = desired_.rows - 1;
  while (last > first && firstChange(last) == kAny) --last;
  if (last <= first) return -1;
  for (const ScrollPlan& plan : scrolls) {
    if (last >= plan.top && last <= plan.bottom) return -1;
  }
  const Rendition& pen = state.cursor.rendition;
  const auto lookAt = [&](size_t at) { return rowWriter_.RenditionOf(desired_.attributes[at]); };
  return lookAt(firstChange(last)) == pen && !(lookAt(firstChange(first)) == pen) ? last : -1;
}

// Stops, false, once the bytes pass `budget`: another way is then shorter.
bool ScreenWriter::Draw(State& state, bool clear, const ScrollPlans& scrolls, size_t budget,
                        std::string& out) {
  if (clear) Clear(state, out);
  const int inPen = clear ? -1 : RowInPen(state, scrolls);
  if (inPen >= 0) rowWriter_.DrawRow(state, desired_, inPen, out);
  for (const ScrollPlan& plan : scrolls) Scroll(state, plan, out);
  for (int row = 0; row < desired_.rows; ++row) {
    rowWriter_.DrawRow(state, desired_, row, out);
    if (out.size() > budget) return false;
  }
  return true;
}

}  // namespace terminal
