/*
 * Collects the run's records and the printer's bytes in two memory buffers and writes them to
 * files as the buffers fill. Record writers go through Put, which calls Flush when there is no
 * room; CloseResults sends out the rest. Since this can happen inside a hook, file writes and
 * closes switch DOS to the runner's PSP for their duration. NoteAdapter and StartFineClock must
 * have run before screens and times are recorded.
 */
#include "results.h"

#include <cstring>

#include "platform/dos/dos_services.h"
#include "platform/dos/far_memory.h"
#include "platform/pc_facts.h"

namespace runner {

namespace {

constexpr uint16_t kBufferBytes = 4096;

// The handle is meaningful while open is true; used stays within 0 to kBufferBytes.
struct Output {
  uint16_t handle = 0;
  bool open = false;
  uint8_t buffer[kBufferBytes] = {};
  uint16_t used = 0;
};

Output results;
Output printer;
bool egaOrLater = false;

constexpr uint16_t kPitCommand = 0x43;
constexpr uint16_t kPitChannel0 = 0x40;
constexpr uint16_t kPicCommand = 0x20;
constexpr uint8_t kReadRequests = 0x0A;  // OCW3: the next read gives the IRR
constexpr uint8_t kTimerRequest = 0x01;  // IRQ 0

void Out(uint16_t port, uint8_t value) {
  asm volatile("outb %b0, %w1" : : "a"(uint32_t{value}), "d"(uint32_t{port}));
}

uint8_t In(uint16_t port) {
  uint32_t value = 0;
  asm volatile("inb %w1, %b0" : "+a"(value) : "d"(uint32_t{port}));
  return static_cast<uint8_t>(value);
}

struct Clock {
  uint32_t ticks;
  uint16_t into;  // PIT counts since the tick began, 65,536 a tick
};

// The tick count and the PIT's count within the tick, read together with
// interrupts off. A tick whose interrupt is still pending (the hook runs
// with interrupts off) has reloaded the counter but not yet been counted.
Clock ReadClock() {
  uint32_t flags = 0;
  // The old flags are saved and put back, not simply enabled again, because a hook calls this with
  // interrupts already off.
  asm volatile("pushfl\n\tpopl %0\n\tcli" : "=r"(flags) : : "memory");
  Out(kPitCommand, 0x00);  // latch channel 0
  const uint8_t low = In(kPitChannel0);
  const uint8_t high = In(kPitChannel0);
  Clock clock{dos::FarPeekLong(pc::kBiosDataSegment, pc::bda::kTimerTicks), 0};
  Out(kPicCommand, kReadRequests);
  const bool pending = (In(kPicCommand) & kTimerRequest) != 0;
  asm volatile("pushl %0\n\tpopfl" : : "r"(flags) : "memory", "cc");
  const auto count = static_cast<uint16_t>((high << 8) | low);
  // The counter runs down from 65,536, so a count of 65,535 means 1 elapsed; a count of 0 wraps to
  // 0, the start of a tick.
  clock.into = static_cast<uint16_t>(0x10000 - count);
  // With a tick pending, a small value such as 20 was latched after the reload and belongs to the
  // next tick; 65,000 was latched just before it and keeps the old number.
  if (pending && clock.into < 0x8000) ++clock.ticks;
  return clock;
}

bool Create(const char* path, uint16_t& handle) {
  dos::DosCall call;
  call.ax = 0x3C00;
  call.dx = dos::Offset(path);
  if (!dos::CallDos(call)) return false;
  handle = static_cast<uint16_t>(call.ax);
  return true;
}

// Empties the buffer, into the file when there is one.
void Flush(Output& out) {
  // DOS looks handles up in the current PSP, which inside a hook is the program's. Without an open
  // file the bytes are dropped, so Put still finds room.
  if (out.open && out.used > 0) {
    OwnProcess own;
    dos::Write(out.handle, out.buffer, out.used);
  }
  out.used = 0;
}

void Put(Output& out, uint8_t byte) {
  // A full buffer is emptied when the next byte arrives, not when the last one is stored.
  if (out.used == kBufferBytes) Flush(out);
  out.buffer[out.used++] = byte;
}

// Low byte first: 0x1234 goes out as 34h, 12h.
void PutWord(Output& out, uint16_t word) {
  Put(out, static_cast<uint8_t>(word & 0xFF));
  Put(out, static_cast<uint8_t>(word >> 8));
}

void Close(Output& out) {
  if (!out.open) return;
  Flush(out);
  OwnProcess own;
  dos::Close(out.handle);
  out.open = false;
}

uint16_t CurrentPsp() {
  dos::DosCall call;
  call.ax = 0x5100;
  dos::CallDos(call);
  return static_cast<uint16_t>(call.bx);
}

void SetPsp(uint16_t psp) {
  dos::DosCall call;
  call.ax = 0x5000;
  call.bx = psp;
  dos::CallDos(call);
}

}  // namespace

void StartFineClock() {
  Out(kPitCommand, 0x34);  // channel 0, low then high byte, mode 2, binary
  Out(kPitChannel0, 0);
  Out(kPitChannel0, 0);  // 65,536: the BIOS's 18.2 ticks a second
}

void StopFineClock() {
  Out(kPitCommand, 0x36);  // mode 3, as the BIOS sets it
  Out(kPitChannel0, 0);
  Out(kPitChannel0, 0);
}

// When the runner is already the current process, neither the constructor nor the destructor
// changes the PSP.
OwnProcess::OwnProcess() : previous(CurrentPsp()) {
  if (previous != dos::dos_psp_segment) SetPsp(dos::dos_psp_segment);
}

OwnProcess::~OwnProcess() {
  if (previous != dos::dos_psp_segment) SetPsp(previous);
}

void NoteAdapter() {
  uint32_t bx = 0x0010;
  uint32_t ax = 0x1200;
  asm volatile(
      "pushl %%ebp\n\t"
      "int $0x10\n\t"
      "popl %%ebp"
      : "+a"(ax), "+b"(bx)
      :
      : "ecx", "edx", "esi", "edi", "memory", "cc");
  // The call returns the EGA's memory size in BL; a BIOS without this function leaves the 10h that
  // was passed in.
  egaOrLater = (bx & 0xFF) != 0x10;
}

bool OpenResults(const char* resultsPath, const char* printerPath) {
  results.used = 0;
  printer.used = 0;
  results.open = Create(resultsPath, results.handle);
  printer.open = Create(printerPath, printer.handle);
  return results.open && printer.open;
}

void CloseResults() {
  // The end mark goes in before the final flush, so it is the last byte of the file.
  Put(results, 'E');
  Close(results);
  Close(printer);
}

// No length is stored, so the reader must know each tag's size; a null pointer is fine with a
// count of 0.
void WriteRecord(char tag, const void* bytes, uint16_t count) {
  Put(results, static_cast<uint8_t>(tag));
  const auto* b = static_cast<const uint8_t*>(bytes);
  for (uint16_t i = 0; i < count; ++i) Put(results, b[i]);
}

void WriteTicks() {
  const Clock clock = ReadClock();
  // Packed by hand into 6 bytes, as Clock itself may carry padding after its 16-bit field.
  uint8_t record[6];
  std::memcpy(record, &clock.ticks, 4);
  std::memcpy(record + 4, &clock.into, 2);
  WriteRecord('T', record, 6);
}

void WriteScreen(char tag) {
  WriteTicks();
  using pc::kBiosDataSegment;
  namespace bda = pc::bda;
  const uint8_t mode = dos::FarPeekByte(kBiosDataSegment, bda::kVideoMode);
  const uint16_t segment =
      mode == pc::kMonoTextMode ? pc::kMonoTextSegment : pc::kColourTextSegment;
  const uint8_t columns = dos::FarPeekByte(kBiosDataSegment, bda::kColumns);
  const uint8_t rows =
      egaOrLater ? static_cast<uint8_t>(dos::FarPeekByte(kBiosDataSegment, bda::kRowsMinusOne) + 1)
                 : 25;
  Put(results, static_cast<uint8_t>(tag));
  Put(results, rows);
  Put(results, columns);
  PutWord(results, dos::FarPeekWord(kBiosDataSegment, bda::kCursorPositions));
  PutWord(results, dos::FarPeekWord(kBiosDataSegment, bda::kCursorType));
  PutWord(results, egaOrLater ? dos::FarPeekWord(kBiosDataSegment, bda::kCharHeight) : 0);
  // 25 rows of 80 columns give 4,000 bytes, while 50 rows give 8,000 and pass through the buffer
  // in several flushes.
  const uint16_t bytes = static_cast<uint16_t>(rows * columns * 2);
  for (uint16_t at = 0; at < bytes; ++at) Put(results, dos::FarPeekByte(segment, at));
}

void WritePrinterByte(uint8_t byte) {
  Put(printer, byte);
}

}  // namespace runner
