// What the writer takes from a terminfo entry: a parameterised string that
// would make tiparm read a parameter that is not there, or a number as a
// string, is taken as absent, so an entry that gets one wrong costs a way
// to move and nothing more.
#include "platform/terminal/terminal_capabilities.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/terminal/screen_writer.h"
#include "terminal_model.h"
#include "tmux_session.h"

namespace terminal {
namespace {

TEST(TerminalCapabilities, ParameterisedStringsMustTakeOnlyTheNumbersGiven) {
  struct Row {
    const char* text;
    int parameters;
    bool takesNumbers;
  };
  // clang-format off
  constexpr Row kRows[] = {
      {"\x1b[%i%p1%d;%p2%dH", 2, true},                                     // cup
      {"\x1b[%?%p1%{8}%<%t3%p1%d%e38;5;%p1%d%;m", 1, true},                 // setaf
      {"\x1bY%p1%' '%+%c%p2%' '%+%c", 2, true},                             // vt52's cup
      {"\x1b[%p1%:-3d%p1%02x%p1% xm", 1, true},                             // flags, widths
      {"\x1b[%p1%Pa%ga%dm", 1, true},                                       // a variable
      {"\x1b[%p1%%d", 1, true},                                             // a percent sign
      {"\x1b[%p1%sd", 1, false},                                            // a number as a string
      {"\x1b[%p1%:-5sd", 1, false},
      {"\x1b[%p1%ld", 1, false},                                            // its length
      {"\x1b[%p2%dG", 1, false},                                            // a parameter not given
      {"\x1b[%p0%dG", 1, false},
      {"\x1b[%p1%'", 1, false},                                             // a constant left open
  };
  // clang-format on
  for (const Row& row : kRows) {
    EXPECT_EQ(TakesNumbers(row.text, row.parameters), row.takesNumbers) << Visible(row.text);
  }
}

// A database of the test's own with one entry: xterm-256color with a vpa
// that prints its row as a string.
class BadEntry {
 public:
  BadEntry() {
    const std::string source =
        folder_.Write("bad.src",
                      "bad-vpa|xterm-256color with a vpa that prints its row as a string,\n"
                      "\tvpa=\\E[%p1%sd, use=xterm-256color,\n");
    database_ = folder_.path() + "/terminfo";
    compiled_ = terminal_testing::RunProgram({"tic", "-x", "-o", database_, source}) == 0;
  }
  bool compiled() const { return compiled_; }
  const std::string& database() const { return database_; }

 private:
  terminal_testing::TempFolder folder_;
  std::string database_;
  bool compiled_ = false;
};

TEST(TerminalCapabilities, AStringConversionOfANumberIsTakenAsAbsent) {
  const BadEntry entry;
  ASSERT_TRUE(entry.compiled());
  setenv("TERMINFO", entry.database().c_str(), 1);
  TerminalCapabilities caps;
  const bool found = CapabilitiesOfType("bad-vpa", caps);
  unsetenv("TERMINFO");
  ASSERT_TRUE(found);
  EXPECT_EQ(caps.rowAddress, "");
  EXPECT_EQ(caps.cursorAddress, "\x1b[%i%p1%d;%p2%dH");
  // The writer moves between rows some other way.
  ScreenWriter writer(caps, Palette::Cube, 5, 20);
  TerminalModel model(5, 20, caps.backColourErase);
  Frame frame;
  frame.rows = 5;
  frame.columns = 20;
  frame.cells.assign(100, ScreenCell{U'x', 0x1E});
  std::string error;
  ASSERT_TRUE(model.Feed(writer.Begin() + writer.Update(frame), error)) << error;
  frame.cells[3 * 20 + 7] = {U'y', 0x1E};
  ASSERT_TRUE(model.Feed(writer.Update(frame), error)) << error;
  EXPECT_EQ(model.At(3, 7).character, U'y');
}

TEST(DocviewInTmux, AnEntryWithAMalformedCapabilityStillShowsThePage) {
  const BadEntry entry;
  ASSERT_TRUE(entry.compiled());
  const terminal_testing::ShellRun run;
  ASSERT_TRUE(run.tmux().started());
  std::string text;
  for (int i = 1; i <= 60; ++i) text += "Wiersz " + std::to_string(i) + "\r\n";
  const std::string document = run.folder().Write("a.txt", text);
  run.tmux().Command("export TERMINFO=" + terminal_testing::Quoted(entry.database()) +
                     " TERM=bad-vpa");
  run.Start(DOCVIEW_PATH, {document});
  ASSERT_TRUE(run.tmux().WaitForText("% tekstu.")) << run.tmux().Screen();
  run.tmux().Keys({"Down", "Down", "Down"});
  EXPECT_TRUE(run.tmux().WaitForRow(0, "Wiersz 4")) << run.tmux().Screen();
  EXPECT_TRUE(run.tmux().WaitForRow(23, "Wiersz 27")) << run.tmux().Screen();
  run.tmux().Keys({"Escape"});
  EXPECT_TRUE(run.WaitForExit(0)) << run.tmux().Screen();
}

}  // namespace
}  // namespace terminal
