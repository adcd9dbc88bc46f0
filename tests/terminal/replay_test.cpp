// What docview writes to a terminal, replayed: for a table of key scripts
// and terminal types, docview runs in tmux, and at each snap tmux's capture
// of the screen (characters and colours, fed to the terminal model) shows,
// cell for cell, what the emulated PC's screen holds for the same script.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "docview-sim/sim.h"
#include "terminal_model.h"
#include "tmux_session.h"

namespace terminal {
namespace {

constexpr int kRows = 25;
constexpr int kColumns = 80;

std::vector<std::string> Tokens(const std::string& script) {
  std::vector<std::string> tokens;
  std::istringstream in(script);
  for (std::string token; in >> token;) tokens.push_back(token);
  return tokens;
}

// The tmux key of a key script's key.
std::string TmuxKey(const std::string& token) {
  const std::pair<const char*, const char*> names[] = {
      {"PgDn", "PageDown"},
      {"PgUp", "PageUp"},
      {"Esc", "Escape"},
      {"ShiftF4", "S-F4"},
  };
  for (const auto& [script, tmux] : names) {
    if (token == script) return tmux;
  }
  return token;  // Up, Down, Home, End, F1, F4, Enter...
}

// Where the capture shows a cell other than the emulated PC's; empty when
// it shows them all.
std::string Difference(const Terminal& terminal, const std::string& styled,
                       const sim::Screen& screen) {
  std::string bytes;
  for (const char c : styled) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  TerminalModel model(kRows + 1, kColumns, false);
  std::string error;
  if (!model.Feed(bytes, error)) return "the capture does not read: " + error;
  for (int row = 0; row < kRows; ++row) {
    // A capture leaves out the blanks after a row's last character.
    const auto cellAt = [&](int column) {
      return ScreenCell{
          screen.text[row][column],
          screen.AttributeAt(static_cast<uint16_t>(row), static_cast<uint16_t>(column))};
    };
    int end = kColumns;
    while (end > 0 && Expected(terminal, cellAt(end - 1)).character == U' ') --end;
    for (int column = 0; column < end; ++column) {
      const ScreenCell cell = cellAt(column);
      const ModelCell wanted = Expected(terminal, cell);
      const ModelCell& shown = model.At(row, column);
      if (!Looks(shown, wanted)) {
        std::ostringstream where;
        where << "cell " << row << "," << column << " shows U+" << std::hex
              << static_cast<uint32_t>(shown.character) << std::dec << " " << shown.foreground
              << "/" << shown.background << ", the emulated PC U+" << std::hex
              << static_cast<uint32_t>(wanted.character) << std::dec << " " << wanted.foreground
              << "/" << wanted.background;
        return where.str();
      }
    }
  }
  return "";
}

TEST(Replay, TheTerminalShowsTheEmulatedScreenCellForCell) {
  // The last two wrap at once at the right margin (am without xenl), where
  // tmux holds the wrap: where the cursor stands after a row's last column
  // must not be relied on.
  const char* const types[] = {"xterm-256color", "screen",     "tmux-256color", "linux",
                               "vt100",          "xterm-mono", "teraterm",      "teken-2022"};
  const char* const scripts[] = {
      "snap PgDn snap Down Down snap Up snap End snap Home snap",
      "F4 snap ShiftF4 snap F4 F4 F4 F4 F4 F4 snap F4 snap",
      "F1 snap Esc snap F7 snap \"wiersz\" snap Enter snap F5 snap Esc snap",
  };
  std::string text;
  for (int i = 1; i <= 60; ++i) {
    text += "Wiersz " + std::to_string(i) + "\tzażółć gęślą jaźń \x1b[31m ZAŻÓŁĆ GĘŚLĄ JAŹŃ";
    // Every third line runs past the right margin.
    if (i % 3 == 0) text += " i dalej, aż za prawy brzeg ekranu: źdźbło, żółw, łąka";
    text += "\r\n";
  }
  const std::string document = terminal_testing::Latin2(text);
  for (const char* type : types) {
    const Terminal terminal = Describe(type);
    for (const char* script : scripts) {
      SCOPED_TRACE(std::string(type) + ": " + script);
      const terminal_testing::ShellRun run(type, kColumns, kRows);
      ASSERT_TRUE(run.tmux().started());
      const std::string doc = run.folder().Write("doc.txt", document);
      sim::SimOptions options;
      options.programArguments = {doc};
      options.keys = std::string(script) + " Esc Esc";
      options.adapter.mode = terminal.palette == Palette::Mono ? 7 : 3;
      const sim::SimResult emulated = sim::RunSimulation(options);
      run.Start(DOCVIEW_PATH, {doc});
      // Keys typed before docview has the terminal would be echoed by it.
      ASSERT_TRUE(run.tmux().WaitForText("% tekstu."));
      size_t snap = 0;
      for (const std::string& token : Tokens(script)) {
        if (token != "snap") {
          if (token.front() == '"') {
            run.tmux().Tmux({"send-keys", "-t", "t", "-l", token.substr(1, token.size() - 2)});
          } else {
            run.tmux().Keys({TmuxKey(token)});
          }
          continue;
        }
        ASSERT_LT(snap, emulated.screens.size());
        const sim::Screen& screen = emulated.screens[snap++];
        std::string difference = "nothing captured";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
          difference = Difference(terminal, run.tmux().Styled(), screen);
          if (difference.empty()) break;
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_EQ(difference, "") << "snap " << snap << "\n" << run.tmux().Screen();
      }
      run.tmux().Keys({"Escape"});
      EXPECT_TRUE(run.WaitForExit(0)) << run.tmux().Screen();
    }
  }
}

}  // namespace
}  // namespace terminal
