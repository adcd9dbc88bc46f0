// Test support: documents as temporary files, and whole program runs on the
// emulated PC through docview-sim's own code, in the test process.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "docview-sim/sim.h"
#include "support/hex.h"

namespace testing_support {

// A file that lives as long as the object; its path is unique per test run.
class TempFile {
 public:
  explicit TempFile(const std::string& contents, const std::string& name = "doc.txt");
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::string& path() const { return path_; }
  const std::string& directory() const { return directory_; }

 private:
  std::string directory_;
  std::string path_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& contents);

// Whether the last of the numbered lines ends with CR LF like the others,
// which makes one more, empty, line.
enum class LastLine : uint8_t { Ended, Open };

// "line 0" CR LF "line 1" CR LF ... for `count` lines.
std::string Lines(int count, LastLine last, const std::string& prefix = "line ");

// Options for a run: the document arguments and keys, on an 80 x 25 colour
// screen unless changed.
sim::SimOptions Options(std::vector<std::string> arguments, std::string keys = "");

sim::SimResult RunDocview(const sim::SimOptions& options);

// A run on `contents` as the named document (after `arguments`), on an 80 x
// `rows` colour screen.
sim::SimResult View(const std::string& contents, const std::string& keys,
                    std::vector<std::string> arguments = {}, uint16_t rows = 25);

// A row of the screen as text, with trailing blanks dropped.
std::string Row(const sim::Screen& screen, uint16_t row);
// The attributes of a row, two hex digits a cell, from `first` for `count` cells.
std::string Attrs(const sim::Screen& screen, uint16_t row, uint16_t first, uint16_t count);
// The BIOS calls as "10:1130" strings.
std::vector<std::string> BiosCalls(const sim::SimResult& result);

}  // namespace testing_support
