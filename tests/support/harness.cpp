/*
 * Runs the viewer in the test process on temporary documents and turns the results into strings
 * that are easy to compare. View goes the whole way: it writes the document, builds the options,
 * runs the simulation and deletes the document on return. Row, Attrs and BiosCalls then read the
 * returned result.
 */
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
  // mkdtemp replaces the X characters in place, so the string passed in becomes the name of the
  // new directory.
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  return pattern;
}

}  // namespace

// directory_ is declared before path_ and so is initialised first, which path_ needs.
TempFile::TempFile(const std::string& contents, const std::string& name)
    : directory_(MakeTempDirectory()), path_(directory_ + "/" + name) {
  WriteFile(path_, contents);
}

TempFile::~TempFile() {
  std::error_code ignored;
  // The error-code overload reports failure without throwing a filesystem error from the
  // destructor. Whatever else a test put in the directory goes too.
  std::filesystem::remove_all(directory_, ignored);
}

std::string ReadFile(const std::string& path) {
  // Binary mode keeps CR LF as it is; a file that cannot be opened gives an empty string.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

std::string Lines(int count, LastLine last, const std::string& prefix) {
  std::string text;
  text.reserve(static_cast<size_t>(count) * (prefix.size() + 8));
  for (int i = 0; i < count; ++i) {
    text += prefix + std::to_string(i);
    if (last == LastLine::Ended || i + 1 < count) text += "\r\n";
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

sim::SimResult View(const std::string& contents, const std::string& keys,
                    std::vector<std::string> arguments, uint16_t rows) {
  TempFile doc(contents);
  // The document goes last, after any switches, and its file exists until the run has returned.
  arguments.push_back(doc.path());
  sim::SimOptions options = Options(arguments, keys);
  options.adapter.rows = rows;
  return RunDocview(options);
}

std::string Row(const sim::Screen& screen, uint16_t row) {
  std::string text = screen.TextRow(row);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string Attrs(const sim::Screen& screen, uint16_t row, uint16_t first, uint16_t count) {
  // Attributes are stored row by row: on 80 columns, row 24 from cell 10 starts at index 1930. The
  // range must stay inside the screen.
  return Hex(&screen.attributes[size_t{row} * screen.columns + first], count);
}

std::vector<std::string> BiosCalls(const sim::SimResult& result) {
  std::vector<std::string> calls;
  for (const emu::BiosCall& call : result.biosCalls) {
    // The high byte of AX comes first, so interrupt 0x10 with AX 0x1130 reads "10:1130".
    calls.push_back(Hex(&call.interrupt, 1) + ":" +
                    Hex(std::vector<uint8_t>{pc::HighByte(call.ax), pc::LowByte(call.ax)}));
  }
  return calls;
}

}  // namespace testing_support
