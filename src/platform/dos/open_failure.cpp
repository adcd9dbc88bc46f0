#include "platform/dos/open_failure.h"

#include "platform/dos/dos_services.h"

namespace dos {

namespace {

constexpr uint16_t kStandardError = 2;
constexpr uint16_t kNoFailure = 0;
// Not a DOS code: the name is a character device (NUL, CON, LPT1...).
constexpr uint16_t kDevice = 0xFFFF;
// Not a DOS code either: the name is a folder (DOS answers "access denied").
constexpr uint16_t kFolder = 0xFFFE;
constexpr uint16_t kPathBytes = 128;

struct Reason {
  uint16_t first;  // the DOS codes first..last
  uint16_t last;
  const char* text;
};

// Plain ASCII, as the program's other messages.
constexpr Reason kReasons[] = {
    {2, 2, "nie ma takiego pliku"},
    {3, 3, "nie ma takiego katalogu"},
    {4, 4, "za duzo otwartych plikow"},
    {5, 5, "brak dostepu"},
    {15, 15, "nie ma takiego dysku"},
    {19, 34, "blad odczytu dysku"},  // the critical errors, answered Fail
    {83, 83, "blad odczytu dysku"},  // "fail on int 24h"
    {kFolder, kFolder, "to jest katalog"},
    {kDevice, kDevice, "to jest urzadzenie, nie plik"},
};
constexpr const char* kOtherError = "blad DOS nr ";

struct Failure {
  uint16_t error = kNoFailure;
  char path[kPathBytes] = {};
};

Failure failure;

void Note(const char* path, uint16_t error) {
  failure.error = error;
  uint16_t i = 0;
  for (; path[i] != '\0' && i + 1 < kPathBytes; ++i) failure.path[i] = path[i];
  failure.path[i] = '\0';
}

constexpr uint16_t kAccessDenied = 5;
constexpr uint16_t kPathNotFound = 3;
constexpr uint16_t kInvalidDrive = 15;

// Int 21h 4300h: the name's attributes; bit 4 is a folder's.
bool IsFolder(const char* path) {
  DosCall call;
  call.ax = 0x4300;
  call.dx = Offset(path);
  return CallDos(call) && (call.cx & 0x10u) != 0;
}

// DOS answers "path not found" for a drive that is not there too. IOCTL
// 4408h asks after the drive of "X:..." without touching its disk.
bool DriveMissing(const char* path) {
  const auto letter = static_cast<uint8_t>(path[0] | 0x20);
  if (path[0] == '\0' || path[1] != ':' || letter < 'a' || letter > 'z') return false;
  DosCall call;
  call.ax = 0x4408;
  call.bx = letter - 'a' + 1u;
  return !CallDos(call) && (call.ax & 0xFFFFu) == kInvalidDrive;
}

// What to say for DOS's answer.
uint16_t Classify(const char* path, uint16_t error) {
  if (error == kAccessDenied && IsFolder(path)) return kFolder;
  if (error == kPathNotFound && DriveMissing(path)) return kInvalidDrive;
  return error;
}

// A line of up to 255 bytes, written at once.
struct Line {
  char text[256];
  uint16_t used = 0;

  void Add(const char* part) {
    for (; *part != '\0' && used < sizeof text; ++part) text[used++] = *part;
  }
  // A control byte of a name shows as \xHH.
  void AddName(const char* name) {
    static constexpr char kDigits[] = "0123456789abcdef";
    for (; *name != '\0'; ++name) {
      const auto byte = static_cast<uint8_t>(*name);
      if (byte >= 0x20 && byte != 0x7F) {
        const char plain[2] = {*name, '\0'};
        Add(plain);
        continue;
      }
      const char escaped[5] = {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 15], '\0'};
      Add(escaped);
    }
  }
  void AddNumber(uint16_t value) {
    char digits[6];
    int at = sizeof digits - 1;
    digits[at] = '\0';
    do {
      digits[--at] = static_cast<char>('0' + value % 10);
      value = static_cast<uint16_t>(value / 10);
    } while (value != 0);
    Add(digits + at);
  }
};

}  // namespace

void NoteOpenError(const char* path, uint16_t error) {
  Note(path, Classify(path, error));
}

void NoteOpenedDevice(const char* path) {
  Note(path, kDevice);
}

void ReportOpenFailure() {
  if (failure.error == kNoFailure) return;
  Line line;
  line.Add("docview: ");
  line.AddName(failure.path);
  line.Add(": ");
  const char* reason = nullptr;
  for (const Reason& candidate : kReasons) {
    if (failure.error >= candidate.first && failure.error <= candidate.last) {
      reason = candidate.text;
    }
  }
  if (reason != nullptr) {
    line.Add(reason);
  } else {
    line.Add(kOtherError);
    line.AddNumber(failure.error);
  }
  line.Add("\r\n");
  Write(kStandardError, line.text, line.used);
}

}  // namespace dos
