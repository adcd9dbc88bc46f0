#include "platform/terminal/printer_ports.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace terminal {

namespace {

// The lp driver's status register: busy, acknowledge and error are active
// low on the wire, and the BIOS reports busy as "not busy" already.
constexpr int kLpInvertedByBios = LP_PACK | LP_PERRORP;
constexpr int kLpStatusLines = LP_PBUSY | LP_PACK | LP_POUTPA | LP_PSELECD | LP_PERRORP;

// A busy device (EAGAIN) is tried again this often until the time-out.
constexpr int kBusyRetryMs = 10;
// The answer to a device out of paper comes after this much, as it would
// from a printer, so that a program sending the byte again does not spin.
constexpr int kOutOfPaperWaitMs = 100;

bool Exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

void Sleep(int milliseconds) {
  poll(nullptr, 0, milliseconds);
}

}  // namespace

uint8_t BiosStatusOfLp(int lpStatus) {
  return static_cast<uint8_t>((lpStatus & kLpStatusLines) ^ kLpInvertedByBios);
}

std::string PrinterDevicePath(const std::string& prefix, uint16_t port) {
  if (port >= kPrinterPorts) return {};
  const char digit = static_cast<char>('0' + port);
  std::string parallel = prefix + "/lp" + digit;
  if (Exists(parallel)) return parallel;
  return prefix + "/usb/lp" + digit;
}

PrinterPorts::PrinterPorts(std::string devicePrefix, int writeTimeoutMs)
    : prefix_(std::move(devicePrefix)), writeTimeoutMs_(writeTimeoutMs) {
  devices_.fill(-1);
}

PrinterPorts::~PrinterPorts() {
  for (int device : devices_) {
    if (device >= 0) close(device);
  }
}

int PrinterPorts::Device(uint16_t port) {
  if (port >= kPrinterPorts) return -1;
  if (devices_[port] < 0) {
    const std::string path = PrinterDevicePath(prefix_, port);
    // Non-blocking: a pipe with no reader, or a printer that is off, must
    // not hold the program at the open.
    devices_[port] = open(path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  }
  return devices_[port];
}

uint8_t PrinterPorts::Status(uint16_t port) {
  const int device = Device(port);
  if (device < 0) return kPrinterMissing;
  int lpStatus = 0;
  if (ioctl(device, LPGETSTATUS, &lpStatus) != 0) return kPrinterReady;
  return BiosStatusOfLp(lpStatus);
}

uint8_t PrinterPorts::Write(uint16_t port, uint8_t byte, const std::function<bool()>& giveUp) {
  const int device = Device(port);
  if (device < 0) return kPrinterMissing;
  for (int waitedMs = 0;; waitedMs += kBusyRetryMs) {
    const ssize_t written = write(device, &byte, 1);
    if (written == 1) return Status(port);
    if (written < 0 && errno == ENOSPC) {
      Sleep(kOutOfPaperWaitMs);
      return pc::printer::kSelected | pc::printer::kOutOfPaper;
    }
    const bool busy = written == 0 || errno == EAGAIN || errno == EINTR;
    if (!busy) return pc::printer::kIoError;
    if (waitedMs >= writeTimeoutMs_ || (giveUp && giveUp())) {
      return static_cast<uint8_t>(Status(port) | pc::printer::kTimeOut);
    }
    Sleep(kBusyRetryMs);
  }
}

}  // namespace terminal
