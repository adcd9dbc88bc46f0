// Program start and files of pc.h on DOS: the program's own path from its
// environment block, documents opened through the C subset, and Fault.
#include "platform/dos/program.h"

#include <cstdio>

#include "platform/dos/break_guard.h"
#include "platform/dos/dos_services.h"
#include "platform/dos/far_memory.h"
#include "platform/dos/libc/stdio.h"
#include "platform/dos/open_failure.h"
#include "platform/pc.h"

namespace dos {

namespace {

constexpr uint16_t kEnvironmentSegment = 0x2C;  // in the PSP
constexpr uint16_t kCommandTail = 0x80;         // length byte, then the text, then CR
constexpr uint16_t kPathBytes = 128;
constexpr uint16_t kTailBytes = 128;
constexpr int kMaxArguments = 64;
constexpr uint8_t kFaultStatus = 255;

char ownPath[kPathBytes];
char tail[kTailBytes];
const char* arguments[kMaxArguments + 1];

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// The path DOS put after the environment strings: they end with an empty
// string, then comes a word (the count of strings that follow, 1), then the
// program's full path.
void FindOwnPath() {
  const uint16_t environment = FarPeekWord(dos_psp_segment, kEnvironmentSegment);
  ownPath[0] = '\0';
  if (environment == 0) return;  // started without an environment: no path to open
  uint16_t at = 0;
  while (pc::PeekByte(environment, at) != 0) {
    while (pc::PeekByte(environment, at) != 0) ++at;
    ++at;
  }
  at = static_cast<uint16_t>(at + 1 + 2);
  uint16_t i = 0;
  for (; i + 1 < kPathBytes; ++i) {
    const char c = static_cast<char>(pc::PeekByte(environment, static_cast<uint16_t>(at + i)));
    if (c == '\0') break;
    ownPath[i] = c;
  }
  ownPath[i] = '\0';
}

}  // namespace

int SplitArguments(const char**& argv) {
  FindOwnPath();
  const uint8_t length = pc::PeekByte(dos_psp_segment, kCommandTail);
  uint16_t i = 0;
  for (; i < length && i + 1 < kTailBytes; ++i) {
    const char c = static_cast<char>(
        pc::PeekByte(dos_psp_segment, static_cast<uint16_t>(kCommandTail + 1 + i)));
    if (c == '\r') break;
    tail[i] = c;
  }
  tail[i] = '\0';
  int argc = 0;
  arguments[argc++] = ownPath;
  for (char* p = tail; *p != '\0' && argc < kMaxArguments;) {
    while (IsBlank(*p)) *p++ = '\0';
    if (*p == '\0') break;
    arguments[argc++] = p;
    while (*p != '\0' && !IsBlank(*p)) ++p;
  }
  arguments[argc] = nullptr;
  argv = arguments;
  return argc;
}

[[noreturn]] void EndProgram(uint8_t status) {
  RestoreBreakHandlers();
  Exit(status);
}

}  // namespace dos

namespace pc {

const char* ExecutablePath() {
  return dos::ownPath;
}

// A DOS device (NUL, CON, PRN, LPT1...) opens like a file in any directory;
// named as the document it is refused as a missing file would be. The
// reason is kept for the line on standard error at the end.
std::FILE* OpenReadFile(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) {
    dos::NoteOpenError(path, dos::LastOpenError());
    return nullptr;
  }
  if (dos::IsDevice(dos::HandleOf(file))) {
    std::fclose(file);
    dos::NoteOpenedDevice(path);
    return nullptr;
  }
  return file;
}

void CloseFile(std::FILE* file) {
  if (file != nullptr) std::fclose(file);
}

// DOS has no option that names a document's standard.
uint16_t DocumentLetterStandard(std::FILE* /*file*/) {
  return 0;
}

void Fault(const char* what) {
  SetCursorShape(CursorShape::Underline);
  std::puts(what);
  dos::EndProgram(dos::kFaultStatus);
}

}  // namespace pc
