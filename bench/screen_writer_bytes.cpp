// What the screen writer would send to the terminal for the screens docview
// shows in compare_less.py's run (start-up, Down, PageDown, End), under each
// terminal type: the screens come from docview on the emulated PC, run by
// docview-sim's library with the same keys.
//
//   docview-writer-bytes [TYPE...]   (default: xterm-256color screen linux)
//
// With DOCVIEW_WRITER_DUMP=PREFIX the start-up bytes of each run go to
// PREFIX-TYPE-DOCUMENT as well.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "documents.h"
#include "docview-sim/sim.h"
#include "platform/terminal/colours.h"
#include "platform/terminal/monitor.h"
#include "platform/terminal/screen_writer.h"

namespace {

constexpr int kMoves = 10;  // as compare_less.py: Down and PageDown ten times each

terminal::Frame FrameOf(const sim::Screen& screen) {
  terminal::Frame frame;
  frame.rows = screen.rows;
  frame.columns = screen.columns;
  for (uint16_t row = 0; row < screen.rows; ++row) {
    for (uint16_t column = 0; column < screen.columns; ++column) {
      frame.cells.push_back(
          {terminal::ShownCharacter(screen.text[row][column]), screen.AttributeAt(row, column)});
    }
  }
  frame.cursorRow = screen.cursorRow;
  frame.cursorColumn = screen.cursorColumn;
  frame.cursor = screen.cursorShape;
  return frame;
}

void DumpTo(const std::string& path, const std::string& bytes) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return;
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
}

// The screens after start-up and after each key, as docview shows them:
// the document under its name in the working directory, as compare_less.py
// gives it (the name is on the status line).
std::vector<sim::Screen> Screens(const std::string& name, bool monochrome) {
  sim::SimOptions options;
  options.adapter.mode = monochrome ? pc::kMonoTextMode : pc::kColourTextMode;
  options.keys = "snap ";
  for (int i = 0; i < kMoves; ++i) options.keys += "Down snap ";
  for (int i = 0; i < kMoves; ++i) options.keys += "PgDn snap ";
  options.keys += "End snap Esc";
  options.programArguments = {name};
  return sim::RunSimulation(options).screens;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  const char* dump = std::getenv("DOCVIEW_WRITER_DUMP");
  char folder[] = "/tmp/docview-writer-XXXXXX";
  if (mkdtemp(folder) == nullptr || chdir(folder) != 0) return 1;
  std::vector<std::string> types(argv + 1, argv + argc);
  if (types.empty()) types = {"xterm-256color", "screen", "linux"};
  const std::pair<const char*, std::string> documents[] = {
      {"polish-12000", bench::PolishLines(12000)},
      {"polish-1000", bench::PolishLines(1000)},
      {"long-100mb", bench::LongLines(2000, 50000)},
  };
  std::printf(
      "| TERM | document | start-up | Down | PageDown | End |\n|---|---|---:|---:|---:|---:|\n");
  for (const std::string& type : types) {
    terminal::TerminalCapabilities caps;
    if (!terminal::CapabilitiesOfType(type.c_str(), caps)) {
      std::fprintf(stderr, "docview-writer-bytes: no terminal type %s\n", type.c_str());
      return 1;
    }
    const terminal::Palette palette = terminal::ChoosePalette(caps.colours, caps.pairs);
    for (const auto& [name, contents] : documents) {
      const std::string file = std::string(name) + ".txt";
      if (std::FILE* out = std::fopen(file.c_str(), "wb")) {
        std::fwrite(contents.data(), 1, contents.size(), out);
        std::fclose(out);
      }
      const std::vector<sim::Screen> screens = Screens(file, palette == terminal::Palette::Mono);
      unlink(file.c_str());
      if (screens.size() != 2 + 2 * kMoves) {
        std::fprintf(stderr, "docview-writer-bytes: %zu screens\n", screens.size());
        return 1;
      }
      terminal::ScreenWriter writer(caps, palette, screens[0].rows, screens[0].columns);
      std::string first = writer.Begin();
      first += writer.Update(FrameOf(screens[0]));
      if (dump != nullptr) DumpTo(std::string(dump) + "-" + type + "-" + name, first);
      const size_t startUp = first.size();
      double down = 0;
      double pageDown = 0;
      for (int i = 1; i <= kMoves; ++i) {
        down += static_cast<double>(writer.Update(FrameOf(screens[i])).size());
      }
      for (int i = 1; i <= kMoves; ++i) {
        pageDown += static_cast<double>(writer.Update(FrameOf(screens[kMoves + i])).size());
      }
      const size_t end = writer.Update(FrameOf(screens.back())).size();
      std::printf("| %s | %s | %zu | %.1f | %.1f | %zu |\n", type.c_str(), name, startUp,
                  down / kMoves, pageDown / kMoves, end);
    }
  }
  rmdir(folder);
  return 0;
}
