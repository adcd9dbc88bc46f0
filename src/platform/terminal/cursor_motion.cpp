#include "platform/terminal/cursor_motion.h"

#include <algorithm>

namespace terminal {

namespace {

// The longest run of one-column or one-row steps weighed against a parameter.
constexpr int kMostSteps = 8;
// The cost of a way the entry does not offer; sums of a few stay below it.
constexpr size_t kNever = ~size_t{0} / 4;

size_t Cost(const CapabilityFormat& capability, int first, int second = -1) {
  return capability.Present() ? capability.Length(first, second) : kNever;
}

size_t StepsCost(const std::string& one, int count) {
  return !one.empty() && count <= kMostSteps ? one.size() * static_cast<size_t>(count) : kNever;
}

void AppendRepeated(const std::string& one, int count, std::string& out) {
  for (int i = 0; i < count; ++i) out += one;
}

// The first of the least of the first `count` candidates; one of kind None
// when none can be made.
template <typename Candidate, size_t N>
Candidate Cheapest(const std::array<Candidate, N>& candidates, size_t count = N) {
  Candidate best;
  for (size_t i = 0; i < count; ++i) {
    const Candidate& candidate = candidates[i];
    if (candidate.length >= kNever) continue;
    if (best.kind == Candidate::None || candidate.length < best.length) best = candidate;
  }
  return best;
}

}  // namespace

bool LosesRendition(const TerminalCapabilities& caps, const Cursor& cursor) {
  const Rendition& now = cursor.rendition;
  return !caps.moveStandoutMode && cursor.renditionKnown &&
         (now.bold || now.blink || now.underline || now.reverse);
}

CursorMotion::CursorMotion(const TerminalCapabilities& caps, int rows, int columns)
    : caps_(caps),
      rows_(rows),
      columns_(columns),
      cursorAddress_(caps.cursorAddress),
      columnAddress_(caps.columnAddress),
      rowAddress_(caps.rowAddress),
      parmRight_(caps.parmRight),
      parmLeft_(caps.parmLeft),
      parmUp_(caps.parmUp),
      parmDown_(caps.parmDown),
      changeScrollRegion_(caps.changeScrollRegion),
      parmIndex_(caps.parmIndex),
      parmRindex_(caps.parmRindex) {}

void CursorMotion::Resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
}

// Ways along the row, in the order a tie goes to.
CursorMotion::Way CursorMotion::Along(int from, int to) const {
  if (from == to) return {Way::Stay, 0};
  const bool right = to > from;
  const bool back = !right;
  const int distance = right ? to - from : from - to;
  const size_t returnBytes = caps_.carriageReturn.size();
  const std::array<Way, 6> ways = {{
      {Way::Address, Cost(columnAddress_, to)},
      {Way::Parm, Cost(right ? parmRight_ : parmLeft_, distance)},
      {Way::Steps, StepsCost(right ? caps_.cursorRight : caps_.cursorLeft, distance)},
      {Way::Return, back && to == 0 ? returnBytes : kNever},
      {Way::ReturnParm, back && to > 0 ? returnBytes + Cost(parmRight_, to) : kNever},
      {Way::ReturnSteps, back && to > 0 ? returnBytes + StepsCost(caps_.cursorRight, to) : kNever},
  }};
  return Cheapest(ways);
}

// Relative moves stop at the scroll region's margins and a line feed at its
// bottom scrolls it: none may cross one.
bool CursorMotion::Crosses(const Cursor& cursor, int row) const {
  if (cursor.regionTop < 0) return true;
  if (row > cursor.row) return cursor.row <= cursor.regionBottom && cursor.regionBottom < row;
  return row < cursor.regionTop && cursor.regionTop <= cursor.row;
}

// The ways from the cursor's row to `row`, in the order a tie goes to.
int CursorMotion::VerticalsTo(const Cursor& cursor, int row, Verticals& verticals) const {
  if (row == cursor.row) {
    verticals[0] = {Move::Same, 0};
    return 1;
  }
  int count = 0;
  if (rowAddress_.Present()) verticals[count++] = {Move::RowAddress, rowAddress_.Length(row)};
  if (Crosses(cursor, row)) return count;
  const bool down = row > cursor.row;
  const int rowsAway = down ? row - cursor.row : cursor.row - row;
  const CapabilityFormat& many = down ? parmDown_ : parmUp_;
  const size_t steps = StepsCost(down ? caps_.cursorDown : caps_.cursorUp, rowsAway);
  if (many.Present()) verticals[count++] = {Move::Parm, many.Length(rowsAway)};
  if (steps < kNever) verticals[count++] = {Move::Steps, steps};
  return count;
}

// The candidates, in the order a tie goes to: the address, home, line
// feeds, then each way to the row with each way along it, from where the
// cursor is or after a return.
CursorMotion::Move CursorMotion::Plan(const Cursor& cursor, int row, int column) const {
  const size_t back = caps_.carriageReturn.size();
  const bool home = row == 0 && column == 0 && !caps_.cursorHome.empty();
  std::array<Move, 10> moves;
  size_t count = 0;
  moves[count++] = {Move::Address, Move::Same, false, {}, Cost(cursorAddress_, row, column)};
  moves[count++] = {Move::Home, Move::Same, false, {}, home ? caps_.cursorHome.size() : kNever};
  if (cursor.row >= 0 && cursor.column >= 0) {
    // Out of a pending wrap only a return to the row's start is sure.
    const bool pending = cursor.column >= columns_;
    const Way start = Along(0, column);
    const Way here = Along(pending ? 0 : cursor.column, column);
    // A line feed goes down a row whether or not the terminal adds a
    // return to it; after a return it ends at the row's start either way.
    const int rowsDown = row - cursor.row;
    if (rowsDown > 0 && rowsDown <= kMostSteps && !Crosses(cursor, row) &&
        start.kind != Way::None) {
      moves[count++] = {Move::Feeds, Move::Same, true, start, back + rowsDown + start.length};
    }
    Verticals verticals{};
    const int found = VerticalsTo(cursor, row, verticals);
    for (int i = 0; i < found; ++i) {
      const Vertical& vertical = verticals[static_cast<size_t>(i)];
      if (here.kind != Way::None) {
        moves[count++] = {Move::Relative, vertical.kind, pending, here,
                          (pending ? back : 0) + vertical.length + here.length};
      }
      if (start.kind != Way::None) {
        moves[count++] = {Move::Relative, vertical.kind, true, start,
                          back + vertical.length + start.length};
      }
    }
  }
  Move best = Cheapest(moves, count);
  const Way way = Along(0, column);
  if (best.kind == Move::None && !caps_.cursorHome.empty() && way.kind != Way::None) {
    const size_t down = caps_.cursorDown.empty() ? 1 : caps_.cursorDown.size();
    best = {Move::HomeDown, Move::Same, true, way,
            caps_.cursorHome.size() + down * static_cast<size_t>(row) + way.length};
  }
  return best;
}

void CursorMotion::AppendAlong(const Way& way, int from, int to, std::string& out) const {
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

void CursorMotion::AppendVertical(const Move& move, const Cursor& cursor, int row,
                                  std::string& out) const {
  const bool down = row > cursor.row;
  const int rowsAway = down ? row - cursor.row : cursor.row - row;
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
}

void CursorMotion::Append(const Move& move, const Cursor& cursor, int row, int column,
                          std::string& out) const {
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
      out.append(static_cast<size_t>(row - cursor.row), '\n');
      AppendAlong(move.way, 0, column, out);
      return;
    case Move::HomeDown:
      out += caps_.cursorHome;
      if (caps_.cursorDown.empty()) {
        out.append(static_cast<size_t>(row), '\n');
      } else {
        AppendRepeated(caps_.cursorDown, row, out);
      }
      AppendAlong(move.way, 0, column, out);
      return;
    case Move::Relative:
      if (move.returnFirst) out += caps_.carriageReturn;
      AppendVertical(move, cursor, row, out);
      AppendAlong(move.way, move.returnFirst ? 0 : cursor.column, column, out);
      return;
  }
}

void CursorMotion::Make(Cursor& cursor, int row, int column, const Move& move,
                        std::string& out) const {
  if (LosesRendition(caps_, cursor)) {
    out += caps_.exitAttributeMode;
    cursor.rendition = Rendition{};
  }
  Append(move, cursor, row, column, out);
  cursor.row = row;
  cursor.column = column;
}

void CursorMotion::MoveTo(Cursor& cursor, int row, int column, std::string& out) const {
  if (cursor.row == row && cursor.column == column) return;
  Make(cursor, row, column, Plan(cursor, row, column), out);
}

size_t CursorMotion::LeastForward(int distance, int to) const {
  const auto least = [](const CapabilityFormat& capability) {
    return capability.Present() ? capability.LeastLength() : kNever;
  };
  const size_t along = std::min(least(columnAddress_), least(parmRight_));
  const size_t here = std::min(along, StepsCost(caps_.cursorRight, distance));
  const size_t fromStart =
      caps_.carriageReturn.size() + std::min(along, StepsCost(caps_.cursorRight, to));
  const size_t result = std::min({least(cursorAddress_), here, fromStart});
  return result < kNever ? result : 0;  // no way at all: nothing is known
}

void CursorMotion::SetRegion(Cursor& cursor, int top, int bottom, std::string& out) const {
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

}  // namespace terminal
