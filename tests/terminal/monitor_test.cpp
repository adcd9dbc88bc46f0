// The monitor's updates read by a model terminal: whatever the program does
// to the page (stores, scrolls either way, rows that trade places), the
// terminal ends up showing the page.
#include "platform/terminal/monitor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/pc.h"
#include "platform/pc_facts.h"
#include "support/machine_fixture.h"
#include "terminal_model.h"

namespace terminal {
namespace {

constexpr int kRows = 25;
constexpr int kColumns = 80;

// Letters only, so each code shows as itself.
void PutRow(int row, char first, uint8_t attribute) {
  for (int column = 0; column < kColumns; ++column) {
    const auto letter = static_cast<uint8_t>('A' + (first - 'A' + column) % 26);
    pc::PokeWord(pc::kColourTextSegment, static_cast<uint16_t>((row * kColumns + column) * 2),
                 static_cast<uint16_t>(attribute << 8 | letter));
  }
}

std::string Mismatch(const emu::Machine& machine, const Terminal& terminal,
                     const TerminalModel& model) {
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const uint8_t* cell = machine.memory.get() + pc::kColourTextSegment * 16 +
                            static_cast<size_t>(row * kColumns + column) * 2;
      const ScreenCell wanted{static_cast<char32_t>(cell[0]), cell[1]};
      if (!Looks(model.At(row, column), Expected(terminal, wanted))) {
        return "row " + std::to_string(row) + ", column " + std::to_string(column);
      }
    }
  }
  return {};
}

TEST(Monitor, TheTerminalShowsThePageAfterEveryKindOfChange) {
  for (const char* type : {"xterm-256color", "screen", "linux"}) {
    testing_support::CurrentMachine current;
    emu::Machine& machine = current.machine();
    Session session;
    session.rows = kRows;
    session.columns = kColumns;
    const Terminal terminal = Describe(type);
    session.capabilities = terminal.caps;
    session.palette = terminal.palette;
    Monitor monitor(session);
    TerminalModel model(kRows, kColumns, terminal.caps.backColourErase);
    std::string error;
    ASSERT_TRUE(model.Feed(monitor.Begin(), error)) << type << ": " << error;

    const auto show = [&](const char* step) {
      ASSERT_TRUE(model.Feed(monitor.Update(machine), error))
          << type << ", " << step << ": " << error;
      EXPECT_EQ(Mismatch(machine, terminal, model), "") << type << ", " << step;
    };
    for (int row = 0; row < kRows - 1; ++row) PutRow(row, static_cast<char>('A' + row), 0x1E);
    PutRow(kRows - 1, 'Z', 0x5F);
    show("first page");
    emu::ScrollWindow(machine, true, 1, 0x1E, 0, 0, kRows - 2, kColumns - 1);
    PutRow(kRows - 2, 'Q', 0x1E);
    show("a line up");
    emu::ScrollWindow(machine, false, 1, 0x1E, 0, 0, kRows - 2, kColumns - 1);
    PutRow(0, 'K', 0x1E);
    show("a line down");
    PutRow(5, 'G', 0x1E);  // rows 5 and 6 trade places: one moves up, one down
    PutRow(6, 'F', 0x1E);
    show("two rows exchanged");
    PutRow(9, 'K', 0x1E);  // row 9 now equals row 10 as it was, row 10 changes too
    PutRow(10, 'X', 0x4E);
    show("a row like its neighbour");
    // Scrolls the BIOS tells of, several between two looks, with stores
    // before, between and after them.
    PutRow(3, 'M', 0x1E);
    emu::ScrollWindow(machine, true, 2, 0x1E, 0, 0, kRows - 2, kColumns - 1);
    PutRow(12, 'N', 0x4E);
    emu::ScrollWindow(machine, false, 3, 0x1E, 5, 0, 20, kColumns - 1);
    emu::ScrollWindow(machine, true, 1, 0x07, 0, 0, kRows - 1, kColumns - 1);
    PutRow(kRows - 1, 'Z', 0x5F);
    show("scrolls both ways between two looks");
    for (int row = 0; row < kRows - 1; ++row) PutRow(row, 'A', 0x1E);
    show("rows all alike");
    emu::ScrollWindow(machine, true, 1, 0x1E, 0, 0, kRows - 2, kColumns - 1);
    PutRow(kRows - 2, 'B', 0x1E);
    show("alike rows scrolled");
    emu::ScrollWindow(machine, true, 1, 0x1E, 2, 0, 8, 40);  // a window narrower than the page
    show("a narrow window");
  }
}

}  // namespace
}  // namespace terminal
