// What docview writes to a terminal, replayed: for a table of key scripts
// and terminal types, docview runs in tmux, and at each snap tmux's capture
// of the screen (characters and colours, fed to the terminal model) shows,
// cell for cell, what the emulated PC's screen holds for the same script.
// A script's resize:COLUMNSxROWS makes tmux's window that size, and the
// emulated PC's screen the size docview's adapter takes for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "docview-sim/sim.h"
#include "platform/terminal/geometry.h"
#include "platform/terminal/session.h"
#include "terminal_model.h"
#include "tmux_session.h"

namespace terminal {
namespace {

constexpr int kRows = 25;
constexpr int kColumns = 80;

// The last two wrap at once at the right margin (am without xenl), where
// tmux holds the wrap: where the cursor stands after a row's last column
// must not be relied on.
constexpr const char* kTypes[] = {"xterm-256color", "screen",     "tmux-256color", "linux",
                                  "vt100",          "xterm-mono", "teraterm",      "teken-2022"};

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

struct WindowSize {
  int columns = kColumns;
  int rows = kRows;
};

// The window size of a resize:COLUMNSxROWS token; false for another token.
bool ResizeOf(const std::string& token, WindowSize& size) {
  return std::sscanf(token.c_str(), "resize:%dx%d", &size.columns, &size.rows) == 2;
}

// The script for the emulated PC: each window size as the adapter takes it.
std::string EmulatedScript(const std::string& script) {
  std::string emulated;
  for (const std::string& token : Tokens(script)) {
    if (!emulated.empty()) emulated += ' ';
    WindowSize window;
    if (ResizeOf(token, window)) {
      const Geometry fitted = FitGeometry(window.rows, window.columns);
      emulated += "resize:" + std::to_string(fitted.columns) + "x" + std::to_string(fitted.rows);
    } else {
      emulated += token;
    }
  }
  return emulated;
}

// Whether the writer can draw the bottom right cell: not on a terminal
// that wraps at once and has no way to insert a character.
bool DrawsCorner(const TerminalCapabilities& caps) {
  const bool inserts = !caps.insertCharacter.empty() ||
                       (!caps.enterInsertMode.empty() && !caps.exitInsertMode.empty());
  return !caps.autoRightMargin || caps.eatNewlineGlitch || inserts;
}

// Where the capture of a window of `window` shows a cell other than the
// emulated PC's, or past its screen anything but blanks in the terminal's
// own colours; empty when it shows them all.
std::string Difference(const Terminal& terminal, const std::string& styled, WindowSize window,
                       const sim::Screen& screen) {
  std::string bytes;
  for (const char c : styled) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  TerminalModel model(window.rows + 1, window.columns, false);
  std::string error;
  if (!model.Feed(bytes, error)) return "the capture does not read: " + error;
  for (int row = 0; row < window.rows; ++row) {
    const auto wantedAt = [&](int column) {
      if (row >= screen.rows || column >= screen.columns) return ModelCell{};
      const ScreenCell cell{
          screen.text[row][column],
          screen.AttributeAt(static_cast<uint16_t>(row), static_cast<uint16_t>(column))};
      return Expected(terminal, cell);
    };
    // A capture leaves out the blanks after a row's last character: past
    // the last one wanted, only blanks may show.
    int end = window.columns;
    while (end > 0 && wantedAt(end - 1).character == U' ') --end;
    for (int column = 0; column < window.columns; ++column) {
      const ModelCell wanted = wantedAt(column);
      const ModelCell& shown = model.At(row, column);
      if (column < end ? Looks(shown, wanted) : shown.character == U' ') continue;
      const bool corner = row == window.rows - 1 && column == window.columns - 1;
      if (corner && !DrawsCorner(terminal.caps)) continue;
      std::ostringstream where;
      where << "cell " << row << "," << column << " shows U+" << std::hex
            << static_cast<uint32_t>(shown.character) << std::dec << " " << shown.foreground << "/"
            << shown.background << ", the emulated PC U+" << std::hex
            << static_cast<uint32_t>(wanted.character) << std::dec << " " << wanted.foreground
            << "/" << wanted.background;
      return where.str();
    }
  }
  return "";
}

// Runs `script` (then Esc Esc) on `document` in tmux under `type` and on the
// emulated PC, and compares every snap.
void Replay(const char* type, const std::string& script, const std::string& document) {
  const Terminal terminal = Describe(type);
  SCOPED_TRACE(std::string(type) + ": " + script);
  const terminal_testing::ShellRun run(type, kColumns, kRows);
  ASSERT_TRUE(run.tmux().started());
  const std::string doc = run.folder().Write("doc.txt", document);
  sim::SimOptions options;
  options.programArguments = {doc};
  options.keys = EmulatedScript(script) + " Esc Esc";
  options.adapter.mode = terminal.palette == Palette::Mono ? 7 : 3;
  const sim::SimResult emulated = sim::RunSimulation(options);
  run.Start(DOCVIEW_PATH, {doc});
  // Keys typed before docview has the terminal would be echoed by it.
  ASSERT_TRUE(run.tmux().WaitForText("% tekstu."));
  WindowSize window;
  size_t snap = 0;
  for (const std::string& token : Tokens(script)) {
    if (ResizeOf(token, window)) {
      run.tmux().Tmux({"resize-window", "-t", "t", "-x", std::to_string(window.columns), "-y",
                       std::to_string(window.rows)});
    } else if (token.front() == '"') {
      run.tmux().Tmux({"send-keys", "-t", "t", "-l", token.substr(1, token.size() - 2)});
    } else if (token != "snap") {
      run.tmux().Keys({TmuxKey(token)});
    } else {
      ASSERT_LT(snap, emulated.screens.size());
      const sim::Screen& screen = emulated.screens[snap++];
      std::string difference = "nothing captured";
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (std::chrono::steady_clock::now() < deadline) {
        difference = Difference(terminal, run.tmux().Styled(), window, screen);
        if (difference.empty()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      ASSERT_EQ(difference, "") << "snap " << snap << "\n" << run.tmux().Screen();
    }
  }
  run.tmux().Keys({"Escape"});
  EXPECT_TRUE(run.WaitForExit(0)) << run.tmux().Screen();
}

// Sixty lines of Polish with a tab and an escape sequence; every third runs
// past the right margin.
std::string Document() {
  std::string text;
  for (int i = 1; i <= 60; ++i) {
    text += "Wiersz " + std::to_string(i) + "\tzażółć gęślą jaźń \x1b[31m ZAŻÓŁĆ GĘŚLĄ JAŹŃ";
    if (i % 3 == 0) text += " i dalej, aż za prawy brzeg ekranu: źdźbło, żółw, łąka";
    text += "\r\n";
  }
  return terminal_testing::Latin2(text);
}

TEST(Replay, TheTerminalShowsTheEmulatedScreenCellForCell) {
  const char* const scripts[] = {
      "snap PgDn snap Down Down snap Up snap End snap Home snap",
      "F4 snap ShiftF4 snap F4 F4 F4 F4 F4 F4 snap F4 snap",
      "F1 snap Esc snap F7 snap \"wiersz\" snap Enter snap F5 snap Esc snap",
  };
  const std::string document = Document();
  for (const char* type : kTypes) {
    for (const char* script : scripts) {
      Replay(type, script, document);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

// Two resizes amid a run of Downs.
constexpr const char* kResizesInAFlood =
    "Down Down Down Down Down Down Down Down Down Down resize:70x20 Down Down Down Down Down "
    "Down Down Down Down Down resize:100x30 Down Down Down Down Down snap";

// After every resize the page is drawn for the new size, also when it came
// in the middle of a run of keys, while the search box or the not-found
// notice was up or after a search hit; a window larger than the adapter can
// hold shows the page in its top left and blanks around it.
TEST(Replay, AfterEachResizeTheTerminalShowsThePageOfThatSize) {
  const char* const scripts[] = {
      "snap resize:60x15 snap resize:120x40 snap resize:30x8 snap resize:80x25 snap",
      kResizesInAFlood,
      "End F7 snap resize:60x15 snap \"łąka\" Enter snap resize:100x30 snap Down snap",
      "End snap resize:300x60 snap resize:40x12 snap Home snap",
      // In tmux the window changes while the not-found notice is up.
      "F7 \"zzz\" Enter resize:60x15 snap",
  };
  const std::string document = Document();
  for (const char* type : kTypes) {
    for (const char* script : scripts) {
      Replay(type, script, document);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

}  // namespace
}  // namespace terminal
