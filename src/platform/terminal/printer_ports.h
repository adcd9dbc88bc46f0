// LPT1 to LPT9 as the Linux printer devices: port n is <prefix>/lp<n>, or
// <prefix>/usb/lp<n> where the first does not exist. The answers are those
// of the PC BIOS printer service (int 17h).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/pc_facts.h"

namespace terminal {

// A device that takes bytes but reports no status (a file, a pipe).
constexpr uint8_t kPrinterReady = pc::printer::kSelected | pc::printer::kNotBusy;
// A port with no device behind it, or one that cannot be opened.
constexpr uint8_t kPrinterMissing = pc::printer::kIoError;

constexpr uint16_t kPrinterPorts = 9;

// The BIOS status byte for the status register of the Linux lp driver
// (LPGETSTATUS): the BIOS inverts its acknowledge and error lines.
uint8_t BiosStatusOfLp(int lpStatus);

// The device of `port` under `prefix`; empty for a port beyond LPT9.
std::string PrinterDevicePath(const std::string& prefix, uint16_t port);

class PrinterPorts {
 public:
  // How long a write waits for a busy device before it answers time-out.
  static constexpr int kDefaultWriteTimeoutMs = 20000;

  explicit PrinterPorts(std::string devicePrefix = "/dev",
                        int writeTimeoutMs = kDefaultWriteTimeoutMs);
  ~PrinterPorts();
  PrinterPorts(const PrinterPorts&) = delete;
  PrinterPorts& operator=(const PrinterPorts&) = delete;

  // Int 17h function 02h: the device's status.
  uint8_t Status(uint16_t port);
  // Int 17h function 00h: sends `byte`; the status after it. While a busy
  // device keeps the byte waiting, `giveUp` is asked every few
  // milliseconds; when it says so, the byte is not sent and the answer is
  // the time-out the BIOS gives at the end of its wait.
  uint8_t Write(uint16_t port, uint8_t byte, const std::function<bool()>& giveUp = {});

 private:
  // The open device of `port`, opened on first use; -1 when there is none.
  int Device(uint16_t port);

  std::string prefix_;
  int writeTimeoutMs_;
  std::array<int, kPrinterPorts> devices_;
};

}  // namespace terminal
