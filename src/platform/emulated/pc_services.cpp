// The pc.h services of memory, heap, interrupts and files, on the current
// emulated machine.
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/emulated/document_files.h"
#include "platform/emulated/machine.h"
#include "platform/pc.h"

namespace pc {

namespace {

bool InVideoMemory(uint32_t linear) {
  return linear >= 0xB0000 && linear < 0xC8000;
}

// Counts a store of `bytes` bytes at `linear` that touches video memory,
// and whether it falls outside the visible screen, and marks the cells it
// changes (one, for nearly every store: marked here at once).
void NoteVideoStore(emu::Machine& machine, uint32_t linear, uint32_t bytes) {
  const uint32_t last = linear + bytes - 1;
  if (!InVideoMemory(linear) && !InVideoMemory(last)) return;
  ++machine.videoStores;
  emu::ScreenChanges& changes = machine.screenChanges;
  const uint32_t offset = linear - changes.pageBase;  // huge below the page
  if (offset >= changes.pageBytes || changes.pageBytes - offset < bytes) {
    ++machine.offscreenWrites;
    emu::MarkStore(machine, linear, bytes);
    return;
  }
  if ((offset & 1) + bytes > 2) {
    emu::MarkStore(machine, linear, bytes);
    return;
  }
  const uint32_t row = offset / changes.rowBytes;
  const auto column = static_cast<uint16_t>((offset - row * changes.rowBytes) >> 1);
  emu::ChangedColumns& changed = changes.rows[row];
  if (column < changed.first) changed.first = column;
  if (column > changed.last) changed.last = column;
  changes.any = true;
}

bool Reserve(emu::Machine& machine, uint32_t bytes) {
  if (bytes > machine.memoryLimitBytes - machine.memoryUsedBytes) return false;
  machine.memoryUsedBytes += bytes;
  return true;
}

}  // namespace

uint8_t PeekByte(uint16_t segment, uint16_t offset) {
  emu::Machine& machine = emu::CurrentMachine();
  emu::EndIdlePolling(machine);
  return machine.memory[emu::LinearAddress(segment, offset)];
}

void PokeByte(uint16_t segment, uint16_t offset, uint8_t value) {
  emu::Machine& machine = emu::CurrentMachine();
  emu::EndIdlePolling(machine);
  const uint32_t at = emu::LinearAddress(segment, offset);
  NoteVideoStore(machine, at, 1);
  machine.memory[at] = value;
}

void PokeWord(uint16_t segment, uint16_t offset, uint16_t value) {
  emu::Machine& machine = emu::CurrentMachine();
  emu::EndIdlePolling(machine);
  const uint32_t low = emu::LinearAddress(segment, offset);
  const uint32_t high = emu::LinearAddress(segment, static_cast<uint16_t>(offset + 1));
  // The two bytes are apart when the word wraps round its segment.
  if (high == low + 1) {
    NoteVideoStore(machine, low, 2);
  } else {
    // Still one store of the program's, counted once; each byte is marked
    // changed where it lands.
    NoteVideoStore(machine, low, 2);
    emu::MarkStore(machine, low, 1);
    emu::MarkStore(machine, high, 1);
  }
  machine.memory[low] = LowByte(value);
  machine.memory[high] = HighByte(value);
}

void* AllocateZeroed(uint16_t bytes) {
  emu::Machine& machine = emu::CurrentMachine();
  emu::EndIdlePolling(machine);
  if (bytes == 0 || !Reserve(machine, bytes)) return nullptr;
  void* block = std::calloc(bytes, 1);
  if (block == nullptr) {
    machine.memoryUsedBytes -= bytes;
    return nullptr;
  }
  machine.heapBlocks.emplace(block, bytes);
  return block;
}

void Release(void* block) {
  if (block == nullptr) return;
  emu::Machine& machine = emu::CurrentMachine();
  emu::EndIdlePolling(machine);
  auto found = machine.heapBlocks.find(block);
  if (found == machine.heapBlocks.end()) emu::Fault("release of memory that was not allocated");
  machine.memoryUsedBytes -= found->second;
  machine.heapBlocks.erase(found);
  std::free(block);
}

FarBlock* FarAllocateEntries(uint16_t entries) {
  emu::Machine& machine = emu::CurrentMachine();
  emu::EndIdlePolling(machine);
  const uint32_t bytes = uint32_t{entries} * 4;
  if (entries == 0 || !Reserve(machine, bytes)) return nullptr;
  auto* block = new FarBlock{std::vector<uint32_t>(entries, 0)};
  machine.farBlocks.insert(block);
  return block;
}

void FarRelease(FarBlock* block) {
  if (block == nullptr) return;
  emu::Machine& machine = emu::CurrentMachine();
  emu::EndIdlePolling(machine);
  if (machine.farBlocks.erase(block) == 0) {
    emu::Fault("release of a far block that was not allocated");
  }
  machine.memoryUsedBytes -= static_cast<uint32_t>(block->values.size() * 4);
  delete block;
}

uint32_t FarReadEntry(const FarBlock* block, uint16_t index) {
  emu::EndIdlePolling(emu::CurrentMachine());
  if (index >= block->values.size()) emu::Fault("far block read past its end");
  return block->values[index];
}

void FarWriteEntry(FarBlock* block, uint16_t index, uint32_t value) {
  emu::EndIdlePolling(emu::CurrentMachine());
  if (index >= block->values.size()) emu::Fault("far block write past its end");
  block->values[index] = value;
}

void CallInterrupt(uint8_t number, Registers& regs) {
  emu::Machine& machine = emu::CurrentMachine();
  emu::EndIdlePolling(machine);
  machine.biosCalls.push_back({number, regs.ax});
  switch (number) {
    case kVideoInterrupt:
      emu::VideoBios(machine, regs);
      break;
    case kPrinterInterrupt:
      emu::PrinterBios(machine, regs);
      break;
    default:
      break;
  }
}

void Fault(const char* what) {
  emu::Fault(what);
}

const char* ExecutablePath() {
  emu::Machine& machine = emu::CurrentMachine();
  emu::EndIdlePolling(machine);
  return machine.executablePath.c_str();
}

namespace {

// The host's name for the file the program calls `path`: the first pair
// given for it not yet used, else `path` itself.
const char* HostPathOf(emu::Machine& machine, const char* path) {
  for (emu::HostName& name : machine.hostNames) {
    if (name.used || name.programName != path) continue;
    name.used = true;
    return name.hostPath.c_str();
  }
  return path;
}

}  // namespace

// Only a regular file can be positioned and has an end; a directory or a
// device named as the document is refused as if it were missing (a
// front end may let streams in as copies, and name a standard,
// document_files.h). The program's own file is never converted.
std::FILE* OpenReadFile(const char* path) {
  emu::Machine& machine = emu::CurrentMachine();
  emu::EndIdlePolling(machine);
  const char* hostPath = HostPathOf(machine, path);
  emu::DocumentRequest request;
  request.acceptStreams = machine.acceptStreams;
  if (machine.executablePath != hostPath) request.standard = machine.documentStandard;
  request.frontend = &machine.frontend;
  emu::DocumentFacts facts;
  std::FILE* file = emu::OpenDocumentFile(hostPath, request, facts);
  if (file == nullptr) {
    const int error = errno;
    machine.openFailure = {hostPath, error, facts.copyFailed};
    return nullptr;
  }
  machine.openedPath = hostPath;
  machine.openFiles.insert(file);
  if (facts.letterStandard != 0) machine.letterStandards[file] = facts.letterStandard;
  return file;
}

void CloseFile(std::FILE* file) {
  if (file == nullptr) return;
  emu::Machine& machine = emu::CurrentMachine();
  emu::EndIdlePolling(machine);
  if (machine.openFiles.erase(file) == 0) emu::Fault("close of a file that was not open");
  machine.letterStandards.erase(file);
  std::fclose(file);
}

uint16_t DocumentLetterStandard(std::FILE* file) {
  emu::Machine& machine = emu::CurrentMachine();
  emu::EndIdlePolling(machine);
  const auto found = machine.letterStandards.find(file);
  return found == machine.letterStandards.end() ? 0 : found->second;
}

}  // namespace pc
