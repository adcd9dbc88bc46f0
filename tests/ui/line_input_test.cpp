/*
 * Drives InputLine, the one-line edit dialog, with scripted keys on an emulated PC, then checks
 * the return value, the target buffer and the screen cells. The fixture's Edit covers the text
 * cases: it prepares the 40-byte target, queues the keys and runs the dialog until Enter (1) or
 * Esc (0). The two screen tests set up a machine of their own, one to look at the screen while the
 * dialog waits for a key, the other to clip the box on a tiny screen.
 */
#include "ui/line_input.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "records/records.h"
#include "support/machine_fixture.h"

namespace docview {
namespace {

using testing_support::CurrentMachine;

// The cast keeps bytes from 80h up intact where char is signed: '\xA5' becomes A5h, not a negative
// number.
emu::KeyStroke Plain(char c) {
  return {static_cast<uint8_t>(c), 0};
}
// A character byte of 0 marks the stroke as extended, so only the scan code tells the key.
emu::KeyStroke Extended(uint8_t scan) {
  return {0, scan};
}
const emu::KeyStroke kEnter{pc::key::kEnter, pc::scan::kEnter};
const emu::KeyStroke kEsc{pc::key::kEsc, pc::scan::kEsc};
const emu::KeyStroke kBackspace{pc::key::kBackspace, pc::scan::kBackspace};
const emu::KeyStroke kLeft = Extended(pc::scan::kLeft);
const emu::KeyStroke kRight = Extended(pc::scan::kRight);
const emu::KeyStroke kHome = Extended(pc::scan::kHome);
const emu::KeyStroke kEnd = Extended(pc::scan::kEnd);
const emu::KeyStroke kIns = Extended(pc::scan::kIns);
const emu::KeyStroke kDel = Extended(pc::scan::kDel);
const emu::KeyStroke kCtrlDel = Extended(pc::scan::kCtrlDel);

// Scan codes stay 0, so the dialog has to take typed text from the character byte alone.
std::vector<emu::KeyStroke> Typed(const std::string& text) {
  std::vector<emu::KeyStroke> keys;
  for (const char c : text) keys.push_back(Plain(c));
  return keys;
}

std::vector<emu::KeyStroke> Then(std::vector<emu::KeyStroke> a,
                                 const std::vector<emu::KeyStroke>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class LineInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::ResetRecordsForScreen(24, 80);
    pc::SetTextAttribute(0x07);
  }
  // Edits `start` with `keys`; returns the result and leaves the target in `target_`.
  int Edit(const std::string& start, std::vector<emu::KeyStroke> keys) {
    // The 'Z' filler shows how far InputLine writes: bytes it leaves alone stay 'Z', bytes it
    // clears become 0.
    std::memset(target_, 'Z', sizeof target_);
    // Copies the terminating zero too, so `start` may have at most 39 characters to fit in the 40
    // bytes.
    std::memcpy(target_, start.c_str(), start.size() + 1);
    // The keys must be queued before InputLine runs, and they have to end in Enter or Esc, the
    // keys that close the dialog here.
    pc_.Keys(std::move(keys));
    return InputLine(target_, 40, 20, 12);
  }
  CurrentMachine pc_;
  char target_[40];
};

struct EditCase {
  const char* name;
  std::string start;
  std::vector<emu::KeyStroke> keys;
  std::string result;
};

// The cursor starts at position 0 in adding mode. In the second case 'x' is inserted ("xabc",
// cursor on 'a'), Ins switches the mode, and 'y' replaces that 'a', giving "xybc". In the last
// case 'x' replaces the first of 39 characters, but 'y' at the end would be a 40th and is dropped.
TEST_F(LineInputTest, EditingKeys) {
  const std::string full(39, 'f');
  const std::vector<EditCase> cases = {
      {"adding mode inserts before the cursor", "abc", {Plain('x'), kEnter}, "xabc"},
      {"Ins switches to overwrite", "abc", {Plain('x'), kIns, Plain('y'), kEnter}, "xybc"},
      {"overwrite appends at the end", "ab", {kIns, kEnd, Plain('c'), kEnter}, "abc"},
      {"Backspace at 0 does nothing", "abc", {kBackspace, kLeft, kEnter}, "abc"},
      {"Backspace removes before the cursor", "abc", {kEnd, kBackspace, kEnter}, "ab"},
      {"Right and Delete at the end do nothing",
       "abc",
       {kEnd, kRight, kDel, Plain('!'), kEnter},
       "abc!"},
      {"Delete removes under the cursor", "abc", {kRight, kDel, kEnter}, "ac"},
      {"Home and End", "abc", {kEnd, Plain('1'), kHome, Plain('0'), kEnter}, "0abc1"},
      {"Ctrl+Del clears", "abc", {kRight, kCtrlDel, Plain('q'), kEnter}, "q"},
      {"control codes and Tab never enter",
       "ab",
       {Plain('\t'), Plain('\x01'), Plain('\x7F'), kEnter},
       "ab"},
      {"bytes 80h and above are typed", "", {Plain('\xA5'), Plain('\x86'), kEnter}, "\xA5\x86"},
      {"other extended keys are ignored",
       "ab",
       {Extended(pc::scan::kF1), Extended(pc::scan::kUp), kEnter},
       "ab"},
      {"39 characters take no more in adding mode", full, {Plain('x'), kEnter}, full},
      {"a full text can be overwritten",
       full,
       {kIns, Plain('x'), kEnd, Plain('y'), kEnter},
       "x" + full.substr(1)},
  };
  for (const EditCase& c : cases) {
    // Edit has to run before the target is compared, since it refills `target_` for each case.
    EXPECT_EQ(Edit(c.start, c.keys), 1) << c.name;
    EXPECT_EQ(std::string(target_), c.result) << c.name;
  }
}

// Of 45 typed characters 39 are kept, as the last of the 40 bytes holds the terminating zero. The
// surplus keys are dropped and Enter still accepts the text.
TEST_F(LineInputTest, TypingUpToTheLimit) {
  EXPECT_EQ(Edit("", Then(Typed(std::string(45, 'k')), {kEnter})), 1);
  EXPECT_EQ(std::string(target_), std::string(39, 'k'));
}

TEST_F(LineInputTest, EnterOnAnEmptyFieldWritesFortyZeros) {
  EXPECT_EQ(Edit("abc", {kCtrlDel, kEnter}), 1);
  // Edit left 'Z' after "abc", so zeros up to the end prove that the whole buffer was written, not
  // only a terminator.
  for (const char c : target_) EXPECT_EQ(c, '\0');
}

TEST_F(LineInputTest, EscLeavesTheTargetAlone) {
  EXPECT_EQ(Edit("abc", {kCtrlDel, Plain('x'), kEsc}), 0);
  EXPECT_EQ(std::string(target_), "abc");
  // Index 4 is the first byte after the terminator of "abc", still holding Edit's filler.
  EXPECT_EQ(target_[4], 'Z') << "not a byte written";
}

TEST_F(LineInputTest, BoxFieldAndCursor) {
  // Read the screen while the dialog waits for its first key.
  struct Peek : testing_support::QuietFrontend {
    // The machine takes the frontend in its constructor, so this pointer back can be filled in
    // only once both exist.
    emu::Machine* machine;  // set before the dialog runs
    std::vector<std::string> rows;
    pc::CursorShape shape = pc::CursorShape::Hidden;
    uint16_t cursorColumn = 0;
    bool NextKey(emu::KeyStroke& key, bool) override {
      // Rows 10 to 12 are the borders and the field, 0-based. Columns 17 to 60 take in one cell on
      // each side of the box, so a box drawn too wide shows up in the comparison.
      for (uint16_t row = 10; row <= 12; ++row) {
        std::string text;
        for (uint16_t column = 17; column <= 60; ++column) {
          text += static_cast<char>(emu::CellCharacter(*machine, row, column));
        }
        rows.push_back(text);
      }
      shape = emu::CursorShapeOf(*machine);
      cursorColumn = emu::CursorColumn(*machine);
      // Esc on the first request ends the dialog, so `rows` gets exactly three entries; a second
      // request would make it six.
      key = kEsc;
      return true;
    }
  } peek;
  emu::Machine machine({}, peek);
  peek.machine = &machine;
  emu::SetCurrentMachine(&machine);
  char target[40] = "abc";
  EXPECT_EQ(InputLine(target, 40, 20, 12), 0);
  // Drops the pointer to the local machine before that machine is destroyed.
  emu::SetCurrentMachine(nullptr);
  ASSERT_EQ(peek.rows.size(), 3u);
  EXPECT_EQ(peek.rows[0], " \xDA" + std::string(40, '\xC4') + "\xBF ");
  // The literal is split because a hex escape takes every hex digit that follows: "\xB3abc" would
  // be read as one escape.
  EXPECT_EQ(peek.rows[1],
            " \xB3"
            "abc" +
                std::string(37, ' ') + "\xB3 ");
  EXPECT_EQ(peek.rows[2], " \xC0" + std::string(40, '\xC4') + "\xD9 ");
  // 1-based columns 19 to 60 are 0-based 18 to 59.
  EXPECT_EQ(emu::CellAttribute(machine, 11, 18), 0x5F);
  EXPECT_EQ(emu::CellAttribute(machine, 11, 17), 0x07) << "nothing outside the box";
  EXPECT_EQ(peek.shape, pc::CursorShape::Underline);
  EXPECT_EQ(peek.cursorColumn, 19) << "on the 'a' (1-based column 20)";
}

TEST_F(LineInputTest, BoxIsCutAtTheScreenEdges) {
  emu::AdapterConfig tiny;
  tiny.rows = 3;
  tiny.columns = 10;
  CurrentMachine small(tiny);
  testing_support::ResetRecordsForScreen(2, 10);
  char target[40] = "hello world";
  small.Keys({kEnd, Plain('!'), kEnter});
  // The field starts at column -15 in row 1, 1-based, so the top border would be row 0 and falls
  // off the screen. The 12 characters of the result take columns -15 to -4, which leaves blanks in
  // the visible columns 1 to 10.
  EXPECT_EQ(InputLine(target, 40, 10 / 2 - 20, 2 / 2), 1);
  EXPECT_EQ(std::string(target), "hello world!");
  // The cut must happen before cells are written: the machine counts writes outside its screen,
  // and there may be none.
  EXPECT_EQ(small.machine().offscreenWrites, 0u);
  // The field starts at column -15: only its blank tail is on screen, and
  // the bottom border below it; the rest of the box is cut off.
  for (uint16_t column = 0; column < 10; ++column) {
    EXPECT_EQ(emu::CellCharacter(small.machine(), 0, column), ' ') << column;
    EXPECT_EQ(emu::CellAttribute(small.machine(), 0, column), 0x5F) << column;
    EXPECT_EQ(emu::CellCharacter(small.machine(), 1, column), 0xC4) << column;
  }
}

}  // namespace
}  // namespace docview
