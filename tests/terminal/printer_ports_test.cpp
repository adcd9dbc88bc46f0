// The printer ports under a device folder of the test's own: files, pipes
// and /dev/full stand for printers, since the answers depend only on what
// the device does with an open and a write.
#include "platform/terminal/printer_ports.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

using terminal::PrinterPorts;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class DeviceFolder : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/docview-lp-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    ASSERT_EQ(mkdir((dir_ + "/usb").c_str(), 0755), 0);
    std::signal(SIGPIPE, SIG_IGN);  // as docview itself
  }
  void TearDown() override {
    for (int fd : readers_) close(fd);
    ASSERT_EQ(std::system(("rm -rf " + dir_).c_str()), 0);
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  void File(const std::string& name) const { std::ofstream(Path(name)).flush(); }
  // A pipe, with a reader when `read` (else no one has it open).
  int Fifo(const std::string& name, bool read) {
    EXPECT_EQ(mkfifo(Path(name).c_str(), 0644), 0);
    if (!read) return -1;
    const int reader = open(Path(name).c_str(), O_RDONLY | O_NONBLOCK);
    readers_.push_back(reader);
    return reader;
  }

  std::string dir_;
  std::vector<int> readers_;
};

// lp status register (LPGETSTATUS) -> BIOS status byte
TEST(PrinterStatusByte, FollowsTheBiosBitsFromTheLpDriversRegister) {
  struct Row {
    int lp;
    uint8_t bios;
  };
  constexpr Row kRows[] = {
      {0xD8, 0x90},  // ready: not busy, selected, no ack, no error
      {0x58, 0x10},  // busy
      {0xF8, 0xB0},  // out of paper
      {0xD0, 0x98},  // error line low: I/O error
      {0xC8, 0x80},  // not selected (off line)
      {0x98, 0xD0},  // acknowledging
      {0x07, 0x48},  // the unused low lines count for nothing
  };
  for (const Row& row : kRows) {
    EXPECT_EQ(terminal::BiosStatusOfLp(row.lp), row.bios) << std::hex << "lp " << row.lp;
  }
}

struct PortCase {
  const char* what;
  uint16_t port;
  uint8_t status;  // function 02h
  uint8_t write;   // function 00h of one byte
};

TEST_F(DeviceFolder, PortsAnswerForTheDevicesBehindThem) {
  File("lp0");      // LPT1: a device that takes bytes
  File("usb/lp1");  // LPT2: only a USB printer
  File("lp2");      // LPT3: /dev/lp2 wins over usb/lp2
  File("usb/lp2");
  Fifo("lp3", true);                                        // LPT4: a pipe with a reader
  Fifo("lp4", false);                                       // LPT5: a pipe no one reads
  ASSERT_EQ(symlink("/dev/full", Path("lp5").c_str()), 0);  // LPT6: never takes a byte
  ASSERT_EQ(mkdir(Path("lp6").c_str(), 0755), 0);           // LPT7: cannot be opened
  File("lp9");                                              // beyond LPT9: never used
  const PortCase kCases[] = {
      {"file", 0, 0x90, 0x90},          {"usb file", 1, 0x90, 0x90},
      {"lp before usb", 2, 0x90, 0x90}, {"read pipe", 3, 0x90, 0x90},
      {"unread pipe", 4, 0x08, 0x08},   {"/dev/full: out of paper", 5, 0x90, 0x30},
      {"directory", 6, 0x08, 0x08},     {"nothing there", 7, 0x08, 0x08},
      {"LPT10", 9, 0x08, 0x08},         {"/lpt0", 0xFFFF, 0x08, 0x08},
  };
  PrinterPorts ports(dir_);
  for (const PortCase& c : kCases) {
    EXPECT_EQ(ports.Status(c.port), c.status) << c.what;
    EXPECT_EQ(ports.Write(c.port, 'A'), c.write) << c.what;
  }
  EXPECT_EQ(ReadAll(Path("lp2")), "A");
  EXPECT_EQ(ReadAll(Path("usb/lp2")), "");
  EXPECT_EQ(ReadAll(Path("lp9")), "");
}

TEST_F(DeviceFolder, BytesReachTheDeviceInOrder) {
  File("lp0");
  File("usb/lp1");
  const int reader = Fifo("lp2", true);
  PrinterPorts ports(dir_);
  for (const char byte : std::string("\x9c\r\n\f")) {
    for (uint16_t port = 0; port < 3; ++port) ASSERT_EQ(ports.Write(port, byte), 0x90);
  }
  EXPECT_EQ(ReadAll(Path("lp0")), "\x9c\r\n\f");
  EXPECT_EQ(ReadAll(Path("usb/lp1")), "\x9c\r\n\f");
  char piped[8] = {};
  EXPECT_EQ(read(reader, piped, sizeof piped), 4);
  EXPECT_EQ(std::string(piped), "\x9c\r\n\f");
}

// A device that stays busy answers time-out, after the wait it was given.
TEST_F(DeviceFolder, ABusyDeviceTimesOut) {
  Fifo("lp0", true);
  const int filler = open(Path("lp0").c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(filler, 0);
  const std::string block(4096, 'x');
  while (write(filler, block.data(), block.size()) > 0) {
  }
  ASSERT_EQ(write(filler, "x", 1), -1);  // the pipe is full
  close(filler);
  PrinterPorts ports(dir_, 50);
  EXPECT_EQ(ports.Write(0, 'A'), 0x91);
}

// A printer switched on later is found at the next call.
TEST_F(DeviceFolder, ADeviceThatAppearsIsUsed) {
  PrinterPorts ports(dir_);
  EXPECT_EQ(ports.Status(0), 0x08);
  File("lp0");
  EXPECT_EQ(ports.Status(0), 0x90);
}

}  // namespace
