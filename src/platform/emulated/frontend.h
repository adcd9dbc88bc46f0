// What a front end plugs into the emulated PC: its keyboard, its screen, its
// clock and its printers.
//
// Leaving a run. A front end may end a program run from inside any of its
// hooks with emu::LeaveRun (runner.h): the scripted front end when its keys
// run out, the terminal when a signal or a hang-up ends docview. That is a
// longjmp from the hook back to RunProgram, past every frame between: the
// program's own (DocviewMain down to the service it called) and the
// emulated PC's (the console library and the BIOS handlers). It is sound
// only because none of those frames holds an object with a destructor, and
// the machine itself takes back the memory and files the program held. Keep
// it so: no object with a destructor may live in a frame between
// DocviewMain and a hook (the core's objects are checked for destructors by
// tools/check-core-symbols.sh); the hooks that may leave are NextKey,
// NextKeyUnlessResized, Present, Pause, PrinterStatus, PrinterWrite and
// BeforeCopyingDocument.
#pragma once

#include <cstdint>

namespace emu {

struct KeyStroke {
  uint8_t character = 0;  // 0 for an extended key
  uint8_t scanCode = 0;
};

// A text screen's size, as a front end's screen offers it to the adapter.
struct ScreenSize {
  uint16_t rows = 25;
  uint16_t columns = 80;
};

class Frontend {
 public:
  virtual ~Frontend() = default;
  // The next keystroke. With `wait` false it answers at once and returns false
  // when no key is ready; with `wait` true it waits for one.
  virtual bool NextKey(KeyStroke& key, bool wait) = 0;
  // A screen that can change size (a terminal's window): the size it took
  // since this was last asked, and true, once. Asked only where the program
  // can follow a new size (pc::AwaitKeyOrNewSize); until then the front end
  // shows the adapter's page as it is.
  virtual bool NewScreenSize(ScreenSize& /*size*/) { return false; }
  // As NextKey(key, true), but ends early, false, once NewScreenSize has a
  // size to give.
  virtual bool NextKeyUnlessResized(KeyStroke& key) { return NextKey(key, true); }
  // The program is about to wait for a key or for time: show the screen.
  virtual void Present() {}
  virtual void Pause(uint16_t milliseconds) = 0;
  virtual uint8_t PrinterStatus(uint16_t port) = 0;               // int 17h 02h: AH
  virtual uint8_t PrinterWrite(uint16_t port, uint8_t byte) = 0;  // int 17h 00h: AH
  // A document is about to be copied before it can be shown (a stream, or
  // a conversion on the way in), which may take long: a front end that
  // could never show it leaves the run here, before anything is read.
  virtual void BeforeCopyingDocument() {}
};

}  // namespace emu
