// What the screen writer would send to the terminal for the screens docview
// shows in compare_less.py's run (start-up, Down, PageDown, End), under each
// terminal type, two ways: "frames", the screens of docview-sim's run given
// to the writer as whole frames (the writer told nothing of what moved), and
// "monitor", docview itself on the emulated PC with the terminal's monitor
// presenting each screen as the terminal program does (the writer told what
// the monitor knows).
//
//   docview-writer-bytes [TYPE...]   (default: xterm-256color screen linux)
//
// With DOCVIEW_WRITER_DUMP=PREFIX the start-up bytes of each run go to
// PREFIX-TYPE-DOCUMENT as well; with DOCVIEW_WRITER_EACH=1 the bytes of every
// screen are listed after the tables.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/startup.h"
#include "documents.h"
#include "docview-sim/sim.h"
#include "platform/emulated/runner.h"
#include "platform/terminal/colours.h"
#include "platform/terminal/monitor.h"
#include "platform/terminal/screen_writer.h"
#include "platform/terminal/session.h"

namespace {

constexpr int kMoves = 10;  // as compare_less.py: Down and PageDown ten times each
constexpr size_t kScreens = 2 + 2 * kMoves;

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

// The keys of compare_less.py's run up to End, then Esc.
std::vector<emu::KeyStroke> Keys() {
  std::vector<emu::KeyStroke> keys;
  keys.reserve(2 * kMoves + 2);
  for (int i = 0; i < kMoves; ++i) keys.push_back({0, pc::scan::kDown});
  for (int i = 0; i < kMoves; ++i) keys.push_back({0, pc::scan::kPageDown});
  keys.push_back({0, pc::scan::kEnd});
  keys.push_back({pc::key::kEsc, pc::scan::kEsc});
  return keys;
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

// The bytes of each screen when the writer is given whole frames.
std::vector<std::string> FrameBytes(const terminal::TerminalCapabilities& caps,
                                    terminal::Palette palette,
                                    const std::vector<sim::Screen>& screens) {
  terminal::ScreenWriter writer(caps, palette, screens[0].rows, screens[0].columns);
  const std::string begin = writer.Begin();
  std::vector<std::string> bytes;
  bytes.reserve(screens.size());
  for (const sim::Screen& screen : screens) bytes.push_back(writer.Update(FrameOf(screen)));
  bytes[0] = begin + bytes[0];
  return bytes;
}

// docview on the emulated PC, its screens shown through the monitor as the
// terminal front end shows them: what each key makes it send.
class MonitorFrontend : public emu::Frontend {
 public:
  MonitorFrontend(const terminal::Session& session, std::vector<emu::KeyStroke> keys)
      : monitor_(session), keys_(std::move(keys)), bytes_(1, monitor_.Begin()) {}
  void Attach(emu::Machine* machine) { machine_ = machine; }
  const std::vector<std::string>& bytes() const { return bytes_; }

  bool NextKey(emu::KeyStroke& key, bool wait) override {
    if (!wait || next_ >= keys_.size()) return false;
    key = keys_[next_++];
    if (next_ < keys_.size()) bytes_.emplace_back();
    return true;
  }
  void Present() override { bytes_.back() += monitor_.Update(*machine_); }
  void Pause(uint16_t) override {}
  uint8_t PrinterStatus(uint16_t) override { return 0x90; }
  uint8_t PrinterWrite(uint16_t, uint8_t) override { return 0x90; }

 private:
  terminal::Monitor monitor_;
  std::vector<emu::KeyStroke> keys_;
  size_t next_ = 0;
  std::vector<std::string> bytes_;
  emu::Machine* machine_ = nullptr;
};

std::vector<std::string> MonitorBytes(const terminal::TerminalCapabilities& caps,
                                      terminal::Palette palette, const std::string& name) {
  terminal::Session session;
  session.rows = 25;
  session.columns = 80;
  session.capabilities = caps;
  session.palette = palette;
  MonitorFrontend frontend(session, Keys());
  emu::AdapterConfig adapter;
  if (palette == terminal::Palette::Mono) adapter.mode = pc::kMonoTextMode;
  emu::Machine machine(adapter, frontend);
  frontend.Attach(&machine);
  const char* argv[] = {"docview", name.c_str()};
  emu::RunProgram(machine, docview::DocviewMain, 2, argv);
  return frontend.bytes();
}

struct Row {
  std::string type;
  const char* document;
  const char* way;
  std::vector<std::string> bytes;  // of each screen
};

void PrintRow(const Row& row) {
  double down = 0;
  double pageDown = 0;
  for (int i = 1; i <= kMoves; ++i) down += static_cast<double>(row.bytes[i].size());
  for (int i = 1; i <= kMoves; ++i) pageDown += static_cast<double>(row.bytes[kMoves + i].size());
  std::printf("| %s | %s | %s | %zu | %.1f | %.1f | %zu |\n", row.type.c_str(), row.document,
              row.way, row.bytes[0].size(), down / kMoves, pageDown / kMoves,
              row.bytes.back().size());
}

void PrintEach(const Row& row) {
  std::printf("%s %s %s:", row.type.c_str(), row.document, row.way);
  for (const std::string& bytes : row.bytes) std::printf(" %zu", bytes.size());
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  const char* dump = std::getenv("DOCVIEW_WRITER_DUMP");
  const bool each = std::getenv("DOCVIEW_WRITER_EACH") != nullptr;
  char folder[] = "/tmp/docview-writer-XXXXXX";
  if (mkdtemp(folder) == nullptr || chdir(folder) != 0) return 1;
  std::vector<std::string> types(argv + 1, argv + argc);
  if (types.empty()) types = {"xterm-256color", "screen", "linux"};
  const std::pair<const char*, std::string> documents[] = {
      {"polish-12000", bench::PolishLines(12000)},
      {"polish-1000", bench::PolishLines(1000)},
      {"long-100mb", bench::LongLines(2000, 50000)},
  };
  std::vector<Row> rows;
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
      Row frames{type, name, "frames", {}};
      Row monitor{type, name, "monitor", {}};
      if (screens.size() == kScreens) frames.bytes = FrameBytes(caps, palette, screens);
      monitor.bytes = MonitorBytes(caps, palette, file);
      unlink(file.c_str());
      for (const Row* row : {&frames, &monitor}) {
        if (row->bytes.size() != kScreens) {
          std::fprintf(stderr, "docview-writer-bytes: %zu screens %s\n", row->bytes.size(),
                       row->way);
          return 1;
        }
      }
      if (dump != nullptr) DumpTo(std::string(dump) + "-" + type + "-" + name, frames.bytes[0]);
      rows.push_back(std::move(frames));
      rows.push_back(std::move(monitor));
    }
  }
  std::printf(
      "| TERM | document | screens given | start-up | Down | PageDown | End |\n"
      "|---|---|---|---:|---:|---:|---:|\n");
  for (const Row& row : rows) PrintRow(row);
  if (each) {
    std::printf("\nbytes of each screen: start-up, %d Down, %d PageDown, End\n", kMoves, kMoves);
    for (const Row& row : rows) PrintEach(row);
  }
  rmdir(folder);
  return 0;
}
