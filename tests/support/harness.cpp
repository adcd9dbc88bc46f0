#include "support/harness.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testing_support {

namespace {

std::string MakeTempDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "docview-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  return pattern;
}

constexpr char kHex[] = "0123456789ABCDEF";

}  // namespace

TempFile::TempFile(const std::string& contents, const std::string& name)
    : directory_(MakeTempDirectory()), path_(directory_ + "/" + name) {
  WriteFile(path_, contents);
}

TempFile::~TempFile() {
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

std::string NumberedLines(int count, const std::string& prefix, bool endLast) {
  std::string text;
  text.reserve(static_cast<size_t>(count) * (prefix.size() + 8));
  for (int i = 0; i < count; ++i) {
    text += prefix + std::to_string(i);
    if (endLast || i + 1 < count) text += "\r\n";
  }
  return text;
}

void WriteFile(const std::string& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
}

sim::SimOptions Options(std::vector<std::string> arguments, std::string keys) {
  sim::SimOptions options;
  options.programArguments = std::move(arguments);
  options.keys = std::move(keys);
  return options;
}

sim::SimResult RunDocview(const sim::SimOptions& options) {
  return sim::RunSimulation(options);
}

std::string Row(const sim::Screen& screen, uint16_t row) {
  std::string text = screen.TextRow(row);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string Attrs(const sim::Screen& screen, uint16_t row, uint16_t first, uint16_t count) {
  std::string out;
  for (uint16_t column = first; column < first + count; ++column) {
    const uint8_t attribute = screen.AttributeAt(row, column);
    out += kHex[attribute >> 4];
    out += kHex[attribute & 15];
  }
  return out;
}

std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string out;
  for (const uint8_t byte : bytes) {
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
  }
  return out;
}

std::string Hex(const std::string& bytes) {
  return Hex(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

std::vector<std::string> BiosCalls(const sim::SimResult& result) {
  std::vector<std::string> calls;
  for (const emu::BiosCall& call : result.biosCalls) {
    std::string text;
    text += kHex[call.interrupt >> 4];
    text += kHex[call.interrupt & 15];
    text += ':';
    for (int shift = 12; shift >= 0; shift -= 4) text += kHex[(call.ax >> shift) & 15];
    calls.push_back(text);
  }
  return calls;
}

}  // namespace testing_support
