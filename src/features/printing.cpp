#include "features/printing.h"

#include <cstring>

#include "features/printer_dialog.h"
#include "letters/interface_text.h"
#include "letters/letter_tables.h"
#include "platform/pc.h"
#include "platform/pc_facts.h"
#include "records/records.h"
#include "screen/text_screen.h"

namespace docview {

namespace {

using pc::printer::kIoError;
using pc::printer::kOutOfPaper;
using pc::printer::kSelected;
using pc::printer::kTimeOut;

constexpr uint8_t kFormFeed = 0x0C;
// Latin 2: A9h is the letter e with ogonek.
constexpr char kPrintingMessage[] = "Drukuj\xA9...    ";

uint8_t CallPrinter(uint8_t function, uint8_t byte, int16_t port) {
  pc::Registers regs;
  regs.ax = pc::MakeWord(function, byte);
  regs.dx = static_cast<uint16_t>(port);
  pc::CallInterrupt(pc::kPrinterInterrupt, regs);
  return pc::HighByte(regs.ax);
}

// A key waiting is read: true for Esc; any other key is dropped. Nothing
// is read when no key waits, so printing never waits for the keyboard.
bool EscPressed() {
  return pc::KeyPressed() && pc::ReadKey() == pc::key::kEsc;
}

// The progress message over the first cells of the status line, in the
// display's letters, cut at the row's end.
void ShowPrintingMessage() {
  char message[sizeof kPrintingMessage];
  PutTextAt(settings.textRows, 0, CopyForDisplay(message, kPrintingMessage), settings.barAttr);
}

// The one to three bytes that print document byte `byte`.
void Translate(char* bytes, uint8_t byte, int16_t standard) {
  std::memset(bytes, 0, 5);
  bytes[0] = static_cast<char>(byte);
  const char* source = LetterTables[state.documentStandard];
  if (standard == Overstrike) {
    OverstrikeLetter(bytes, source, OverstrikeSequences);
  } else {
    ConvertLetters(bytes, source, LetterTables[standard]);
  }
}

enum class Sent : uint8_t { Done, Stopped };

// Sends one byte, again and again while the printer is out of paper.
Sent SendByte(uint8_t byte) {
  while ((BiosPrinterWrite(byte, settings.printerPort) & kOutOfPaper) != 0) {
    if (EscPressed()) return Sent::Stopped;
  }
  return Sent::Done;
}

// Step by step to the form feed; Stopped for an error or Esc on the way.
Sent PrintBytes(std::FILE* file, int16_t standard) {
  if ((BiosPrinterStatus(settings.printerPort) & kSelected) == 0) return Sent::Stopped;
  char bytes[5];
  for (int next = std::fgetc(file); next != EOF; next = std::fgetc(file)) {
    if ((BiosPrinterStatus(settings.printerPort) & (kIoError | kTimeOut)) != 0) {
      return Sent::Stopped;
    }
    // A zero byte is printed like any other: the printout is the whole document.
    const auto byte = static_cast<uint8_t>(next);
    Translate(bytes, byte, standard);
    const size_t count = byte == 0 ? 1 : std::strlen(bytes);
    for (size_t i = 0; i < count; ++i) {
      if (SendByte(static_cast<uint8_t>(bytes[i])) == Sent::Stopped) return Sent::Stopped;
    }
    if (EscPressed()) return Sent::Stopped;
  }
  while (BiosPrinterWrite(kFormFeed, settings.printerPort) == 0) {
    if (EscPressed()) return Sent::Stopped;
  }
  return Sent::Done;
}

}  // namespace

uint8_t BiosPrinterWrite(uint8_t byte, int16_t port) {
  return CallPrinter(pc::printer::kSendByte, byte, port);
}

uint8_t BiosPrinterStatus(int16_t port) {
  return CallPrinter(pc::printer::kReadStatus, 0, port);
}

int PrintDocument(std::FILE* file, int16_t standard) {
  const long position = std::ftell(file);
  std::fseek(file, static_cast<long>(settings.documentStart), SEEK_SET);
  ShowPrintingMessage();
  PrintBytes(file, standard);
  std::fseek(file, position, SEEK_SET);
  return 1;
}

void PrintCommand(char* pageBuffer, std::FILE* file) {
  const int16_t standard = ChoosePrinterStandard(pageBuffer);
  if (standard >= 0) PrintDocument(file, standard);
}

}  // namespace docview
