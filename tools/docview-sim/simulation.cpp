// One program run on the emulated PC. The scripted front end hands out the
// script's keys one at a time, as the program asks for them; when the
// program waits for a key the script no longer has, it leaves the run there.
#include <cstdlib>

#include "app/startup.h"
#include "docview-sim/key_script.h"
#include "docview-sim/run_trace.h"
#include "docview-sim/sim.h"
#include "platform/emulated/font_catalogue.h"
#include "platform/emulated/host_process.h"
#include "platform/emulated/runner.h"
#include "platform/emulated/typed_keys.h"

namespace sim {

namespace {

// An answer list: each answer in turn, the last one for ever after.
struct Answers {
  std::vector<uint8_t> values;
  size_t next = 0;

  uint8_t Take() {
    const uint8_t value = values[next];
    if (next + 1 < values.size()) ++next;
    return value;
  }
  // Every answer but the last, which repeats, has been given.
  bool AtLast() const { return next + 1 >= values.size(); }
};

// The screen as last captured, brought up to date from the rows the adapter
// scrolled and the cells it marked as changed since: only those are read
// again.
class ScreenKeeper {
 public:
  Screen Capture(emu::Machine& machine) {
    const emu::Adapter& adapter = machine.adapter;
    emu::TakeScreenChanges(machine, changes_);
    const emu::GlyphCharacters& glyphs = glyphs_.Of(adapter);
    const bool afresh = changes_.wholeScreen || screen_.rows != adapter.rows ||
                        screen_.columns != adapter.columns ||
                        generatorChanges_ != adapter.generatorChanges;
    const auto read = [&](int row, int first, int last) {
      for (int column = first; column <= last; ++column) {
        const size_t at = static_cast<size_t>(row) * adapter.columns + column;
        const auto r = static_cast<uint16_t>(row);
        const auto c = static_cast<uint16_t>(column);
        const uint8_t character = emu::CellCharacter(machine, r, c);
        screen_.characters[at] = character;
        screen_.attributes[at] = emu::CellAttribute(machine, r, c);
        screen_.text[static_cast<size_t>(row)][static_cast<size_t>(column)] = glyphs[character];
      }
    };
    if (afresh) {
      screen_.rows = adapter.rows;
      screen_.columns = adapter.columns;
      const size_t cells = size_t{adapter.rows} * adapter.columns;
      screen_.characters.assign(cells, 0);
      screen_.attributes.assign(cells, 0);
      screen_.text.assign(adapter.rows, std::u32string(adapter.columns, U' '));
      generatorChanges_ = adapter.generatorChanges;
      for (int row = 0; row < adapter.rows; ++row) read(row, 0, adapter.columns - 1);
    } else {
      emu::CatchUp(
          changes_, adapter.rows, adapter.columns,
          [&](const emu::RowScroll& scroll) {
            emu::MoveRows(screen_.characters.data(), adapter.columns, scroll);
            emu::MoveRows(screen_.attributes.data(), adapter.columns, scroll);
            emu::MoveRows(screen_.text.data(), 1, scroll);
          },
          read);
    }
    screen_.cursorRow = emu::CursorRow(machine);
    screen_.cursorColumn = emu::CursorColumn(machine);
    screen_.cursorShape = emu::CursorShapeOf(machine);
    screen_.fontHeight = adapter.charHeight;
    screen_.fontSet = adapter.fontSet;
    screen_.glyphs.assign(adapter.glyphs.begin(), adapter.glyphs.end());
    screen_.videoStores = machine.videoStores;
    return screen_;
  }

 private:
  Screen screen_;
  emu::ScreenChanges changes_;
  emu::GlyphTable glyphs_;
  uint32_t generatorChanges_ = 0;
};

class ScriptedFrontend : public emu::Frontend {
 public:
  ScriptedFrontend(std::vector<ScriptItem> items, Answers status, Answers writes, SimResult& result)
      : items_(std::move(items)),
        status_(std::move(status)),
        writes_(std::move(writes)),
        result_(result) {}

  void Attach(emu::Machine* machine) { machine_ = machine; }
  Screen Capture() { return screens_.Capture(*machine_); }

  bool NextKey(emu::KeyStroke& key, bool wait) override { return Next(key, wait, false); }
  bool NextKeyUnlessResized(emu::KeyStroke& key) override { return Next(key, true, true); }
  bool NewScreenSize(emu::ScreenSize& size) override {
    if (!sizePending_) return false;
    size = pendingSize_;
    sizePending_ = false;
    return true;
  }

  void Pause(uint16_t milliseconds) override {
    result_.pauses.push_back({milliseconds, screens_.Capture(*machine_)});
  }

  uint8_t PrinterStatus(uint16_t port) override {
    NotePort(port);
    return status_.Take();
  }

  uint8_t PrinterWrite(uint16_t port, uint8_t byte) override {
    NotePort(port);
    result_.printerSent.push_back(byte);
    const uint8_t answer = writes_.Take();
    NoteRetry(byte, answer);
    return answer;
  }

 private:
  // The script's next key; a new size is kept for the program to take
  // where it follows sizes, and with `stopAtResize` ends the wait there.
  bool Next(emu::KeyStroke& key, bool wait, bool stopAtResize) {
    while (true) {
      if (textAt_ < typing_.size()) {
        const char32_t character = typing_[textAt_++];
        // What the keyboard cannot type is left out.
        if (typed_.KeyFor(machine_->adapter, character, key)) return true;
        continue;
      }
      if (next_ >= items_.size()) {
        if (!wait) return false;
        emu::LeaveRun(*machine_, kKeysExhausted);
      }
      const ScriptItem& item = items_[next_++];
      switch (item.kind) {
        case ScriptItem::Kind::Snap:
          result_.screens.push_back(screens_.Capture(*machine_));
          break;
        case ScriptItem::Kind::Text:
          typing_ = item.text;
          textAt_ = 0;
          break;
        case ScriptItem::Kind::Key:
          key = item.key;
          return true;
        case ScriptItem::Kind::Resize:
          pendingSize_ = item.size;
          sizePending_ = true;
          if (stopAtResize) return false;
          break;
      }
    }
  }

  // A byte sent again and again to a printer that keeps answering out of
  // paper (or 00h to a form feed) waits for paper or for Esc; once the
  // script and the answer list are used up, only a key could end it, so
  // the program is waiting for a key the script no longer has.
  void NoteRetry(uint8_t byte, uint8_t answer) {
    const bool retried = (answer & pc::printer::kOutOfPaper) != 0 || answer == 0;
    retries_ = retried && byte == lastByte_ && answer == lastAnswer_ ? retries_ + 1 : 0;
    lastByte_ = byte;
    lastAnswer_ = answer;
    if (retries_ >= kRetriesBeforeWait && writes_.AtLast() && next_ >= items_.size() &&
        textAt_ >= typing_.size()) {
      emu::LeaveRun(*machine_, kKeysExhausted);
    }
  }

  void NotePort(uint16_t port) {
    for (uint16_t seen : result_.printerPorts) {
      if (seen == port) return;
    }
    result_.printerPorts.push_back(port);
  }

  static constexpr uint32_t kRetriesBeforeWait = 10000;
  static constexpr int kKeysExhausted = 1;

  std::vector<ScriptItem> items_;
  size_t next_ = 0;
  uint32_t retries_ = 0;
  uint8_t lastByte_ = 0;
  uint8_t lastAnswer_ = 0;
  std::u32string typing_;
  emu::TypedKeys typed_;
  size_t textAt_ = 0;
  emu::ScreenSize pendingSize_;
  bool sizePending_ = false;
  Answers status_;
  Answers writes_;
  SimResult& result_;
  ScreenKeeper screens_;
  emu::Machine* machine_ = nullptr;
};

}  // namespace

uint8_t Screen::CharacterAt(uint16_t row, uint16_t column) const {
  return characters[size_t{row} * columns + column];
}

uint8_t Screen::AttributeAt(uint16_t row, uint16_t column) const {
  return attributes[size_t{row} * columns + column];
}

std::string Screen::TextRow(uint16_t row) const {
  return Utf8(text[row]);
}

bool CheckKeyScript(const std::string& script, std::string& error) {
  std::vector<ScriptItem> items;
  return ParseKeyScript(script, items, error);
}

SimResult RunSimulation(const SimOptions& options) {
  SimResult result;
  std::vector<ScriptItem> items;
  std::string error;
  ParseKeyScript(options.keys, items, error);
  Answers status;
  Answers writes;
  ParseAnswerList(options.printerStatus, status.values, error);
  ParseAnswerList(options.printerWrite, writes.values, error);
  if (status.values.empty()) status.values.push_back(0x90);
  if (writes.values.empty()) writes.values.push_back(0x90);

  ScriptedFrontend frontend(std::move(items), std::move(status), std::move(writes), result);
  emu::Machine machine(options.adapter, frontend);
  machine.executablePath =
      options.executablePath.empty() ? emu::OwnExecutablePath() : options.executablePath;
  machine.console.attribute = options.attribute;
  machine.memoryLimitBytes = options.memoryLimitBytes;
  machine.documentStandard = options.documentStandard;
  frontend.Attach(&machine);

  std::vector<const char*> argv{"docview"};
  for (const std::string& argument : options.programArguments) argv.push_back(argument.c_str());

  emu::OutputCapture capture;
  if (!emu::BeginCapture(capture)) std::abort();
  const emu::RunOutcome outcome =
      emu::RunProgram(machine, docview::DocviewMain, static_cast<int>(argv.size()), argv.data());
  bool complete = false;
  result.standardOutput = emu::EndCapture(capture, complete);
  if (outcome.ended) {
    result.exitStatus = outcome.status;
  } else {
    result.keysExhausted = true;
  }

  result.final = frontend.Capture();
  result.biosCalls = machine.biosCalls;
  result.offscreenWrites = machine.offscreenWrites;
  TraceRun(options, result);
  return result;
}

}  // namespace sim
