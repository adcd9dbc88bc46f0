// What the runner writes for the driver: NAME.RES, a list of records, and
// NAME.PRN, the printer's bytes as sent.
//
//   'S' snap, 'F' final screen, 'P' a pause begins: rows (u8), columns (u8),
//       cursor position (u16, BIOS form), cursor type (u16), character
//       height (u16, 0 below an EGA), then rows x columns cells (char, attr);
//   'W' the pause that began ends: its length in microseconds (u32);
//   'X' the program ended: exit code (u8), termination type (u8);
//   'K' the program waited for a key the script no longer had;
//   'L' printer ports used: count (u8), then each (u16), in order;
//   'B' int 23h came back (the program went on after a Ctrl-Break), and
//       int 24h answered AL (u8);
//   'T' the BIOS tick count (u32, 18.2 a second) and the PIT counts since
//       that tick began (u16, 65,536 a tick), at the start of the run and
//       ahead of each of the records above: for timings, at a fixed speed;
//   'E' the end: a file without it was cut short.
#pragma once

#include <cstdint>

namespace runner {

bool OpenResults(const char* resultsPath, const char* printerPath);
void CloseResults();

void WriteScreen(char tag);
void WriteTicks();
// The timer's channel 0 in mode 2 while the runner runs, so that its count
// within a tick can be read (the BIOS's mode 3 counts each tick twice);
// the rate stays 18.2 a second.
void StartFineClock();
void StopFineClock();
void WriteRecord(char tag, const void* bytes, uint16_t count);
void WritePrinterByte(uint8_t byte);

// While a hook runs, DOS is asked on the runner's behalf: its own PSP (and
// so its own handles) for the length of each call.
struct OwnProcess {
  OwnProcess();
  ~OwnProcess();
  OwnProcess(const OwnProcess&) = delete;
  OwnProcess& operator=(const OwnProcess&) = delete;
  uint16_t previous;
};

// The screen's geometry, settled before the program runs: an EGA or later
// keeps its rows in the BIOS data area, anything older has 25.
void NoteAdapter();

}  // namespace runner
