// A bare emulated PC made current for the length of a test, for calling core
// operations directly, and the records as start-up would leave them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/emulated/machine.h"

namespace testing_support {

// Nothing behind it: Esc whenever a key is asked for, no time passes, and a
// printer that is always ready.
class QuietFrontend : public emu::Frontend {
 public:
  bool NextKey(emu::KeyStroke& key, bool) override {
    key = {pc::key::kEsc, pc::scan::kEsc};
    return true;
  }
  void Pause(uint16_t) override {}
  uint8_t PrinterStatus(uint16_t) override { return 0x90; }
  uint8_t PrinterWrite(uint16_t, uint8_t) override { return 0x90; }
};

// Hands out the keys it was given, then Esc for ever.
class KeyQueueFrontend : public QuietFrontend {
 public:
  bool NextKey(emu::KeyStroke& key, bool wait) override {
    if (next_ < keys_.size()) {
      key = keys_[next_++];
      return true;
    }
    return QuietFrontend::NextKey(key, wait);
  }
  void Queue(std::vector<emu::KeyStroke> keys) {
    keys_ = std::move(keys);
    next_ = 0;
  }

 private:
  std::vector<emu::KeyStroke> keys_;
  size_t next_ = 0;
};

class CurrentMachine {
 public:
  explicit CurrentMachine(const emu::AdapterConfig& config = {}) : machine_(config, frontend_) {
    emu::SetCurrentMachine(&machine_);
  }
  ~CurrentMachine() { emu::SetCurrentMachine(nullptr); }
  CurrentMachine(const CurrentMachine&) = delete;
  CurrentMachine& operator=(const CurrentMachine&) = delete;
  emu::Machine& machine() { return machine_; }
  // The keys the program reads next.
  void Keys(std::vector<emu::KeyStroke> keys) { frontend_.Queue(std::move(keys)); }

 private:
  KeyQueueFrontend frontend_;
  emu::Machine machine_;
};

// Both records afresh, with the screen geometry start-up would have set.
void ResetRecordsForScreen(uint16_t textRows, uint16_t columns);

}  // namespace testing_support
