// CountLines, BuildLineIndex and ReadPage against a model of lines written
// here: a line ends at a line feed, the index holds at most MaxLines lines
// (and no more than the count it was sized for), and with more the last
// indexed line ends at its own line feed; a page line drops its line feed
// and a carriage return just before it, is cut to the screen width, shows a
// zero byte as a blank and an empty line as one blank; lines beyond the
// document are one blank; the last line, without a line end, is kept whole.
//
// Input, front to back (bytes past the end read as 0):
//   columns (1 + b % 255), text rows (1 + b % 100), document start (a byte:
//   that many leading bytes of the file belong to something else, as when
//   the document is appended to the program), line limit (0: the count,
//   else 1 + b % count, as when the file grew between the two passes),
//   repeat selector, four page reads (first line as a word % (lines + 3),
//   line count 1 + b % text rows), and the rest: the file.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "document/line_index.h"
#include "document/page_reader.h"
#include "fuzz_support.h"
#include "records/writable_settings.h"
#include "support/hex.h"
#include "support/machine_fixture.h"

namespace {

using fuzz_support::Bytes;

constexpr int kPageReads = 4;

struct ModelLine {
  size_t start = 0;
  size_t length = 0;  // as stored, with its line feed if it has one
};

// Every line of the document; the last one runs to the end of the file.
std::vector<ModelLine> LinesOf(const std::string& file, size_t documentStart) {
  std::vector<ModelLine> lines;
  lines.reserve(static_cast<size_t>(std::count(file.begin(), file.end(), '\n')) + 1);
  size_t start = documentStart;
  while (true) {
    const size_t lineFeed = file.find('\n', start);
    if (lineFeed == std::string::npos) {
      lines.push_back({start, file.size() - start});
      return lines;
    }
    lines.push_back({start, lineFeed + 1 - start});
    start = lineFeed + 1;
  }
}

size_t Counted(const std::vector<ModelLine>& lines) {
  const auto most = static_cast<size_t>(docview::MaxLines);
  return lines.size() < most ? lines.size() : most;
}

// The lines an index sized for `lineLimit` holds.
size_t Held(const std::vector<ModelLine>& lines, size_t lineLimit) {
  const auto most = static_cast<size_t>(docview::MaxLines);
  const size_t room = lineLimit < most ? lineLimit : most;
  return lines.size() < room ? lines.size() : room;
}

// The end entry: two beyond the file when the index holds the last line,
// else where the line after the last one held begins.
uint32_t EndEntry(const std::string& file, const std::vector<ModelLine>& lines, size_t held) {
  return static_cast<uint32_t>(held == lines.size() ? file.size() + 2 : lines[held].start);
}

std::string PageLine(const std::string& file, const std::vector<ModelLine>& lines, size_t held,
                     long line, size_t columns) {
  if (line < 0 || static_cast<size_t>(line) >= held) return " ";
  const ModelLine& at = lines[static_cast<size_t>(line)];
  std::string text = file.substr(at.start, at.length);
  if (!text.empty() && text.back() == '\n') {
    text.pop_back();
    if (!text.empty() && text.back() == '\r') text.pop_back();
  }
  if (text.size() > columns) text.resize(columns);
  for (char& c : text) {
    if (c == '\0') c = ' ';
  }
  return text.empty() ? " " : text;
}

std::string Printable(const std::string& bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '\\') {
      out += c;
    } else {
      out += "\\x" + testing_support::Hex(&byte, 1);
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes in(data, size);
  const uint16_t columns = static_cast<uint16_t>(1 + in.Byte() % 255);
  const uint16_t textRows = static_cast<uint16_t>(1 + in.Byte() % 100);
  const uint8_t startByte = in.Byte();
  const uint8_t limitByte = in.Byte();
  const uint8_t repeat = in.Byte();
  uint16_t firsts[kPageReads];
  uint8_t counts[kPageReads];
  for (int i = 0; i < kPageReads; ++i) {
    firsts[i] = in.Word();
    counts[i] = in.Byte();
  }
  const std::string file = fuzz_support::Repeated(in.Rest(), repeat);
  const size_t documentStart = startByte < file.size() ? startByte : file.size();

  // One machine for the whole run of the fuzzer: every input gives back
  // what it took.
  static testing_support::CurrentMachine pc;
  testing_support::ResetRecordsForScreen(textRows, columns);
  docview::WritableSettings().documentStart = static_cast<uint32_t>(documentStart);
  const std::string path = fuzz_support::ScratchDirectory() + "/lines.txt";
  fuzz_support::WriteFile(path, file);
  std::FILE* f = pc::OpenReadFile(path.c_str());
  FUZZ_CHECK(f != nullptr, path);
  const std::vector<ModelLine> model = LinesOf(file, documentStart);

  const int16_t count = docview::CountLines(f);
  FUZZ_CHECK(count == static_cast<int16_t>(Counted(model)),
             "CountLines " + std::to_string(count) + ", want " + std::to_string(Counted(model)));
  FUZZ_CHECK(std::ftell(f) == static_cast<long>(documentStart),
             "CountLines leaves the file at the document");

  const int16_t lineLimit = limitByte == 0 ? count : static_cast<int16_t>(1 + limitByte % count);
  const size_t held = Held(model, static_cast<size_t>(lineLimit));
  pc::FarBlock* index = pc::FarAllocateEntries(static_cast<uint16_t>(lineLimit + 1));
  const int16_t lines = docview::BuildLineIndex(index, f, lineLimit);
  FUZZ_CHECK(lines == static_cast<int16_t>(held), "BuildLineIndex " + std::to_string(lines) +
                                                      ", want " + std::to_string(held) +
                                                      " (limit " + std::to_string(lineLimit) + ")");
  FUZZ_CHECK(std::ftell(f) == static_cast<long>(documentStart),
             "BuildLineIndex leaves the file at the document");
  for (int16_t i = 0; i < lines; ++i) {
    const uint32_t entry = pc::FarReadEntry(index, static_cast<uint16_t>(i));
    FUZZ_CHECK(entry == model[static_cast<size_t>(i)].start,
               "entry " + std::to_string(i) + " is " + std::to_string(entry) + ", want " +
                   std::to_string(model[static_cast<size_t>(i)].start));
  }
  const uint32_t endEntry = pc::FarReadEntry(index, static_cast<uint16_t>(lines));
  FUZZ_CHECK(endEntry == EndEntry(file, model, held),
             "end entry " + std::to_string(endEntry) + ", want " +
                 std::to_string(EndEntry(file, model, held)));
  docview::WritableSettings().lineCount = static_cast<uint16_t>(lines);

  for (int read = 0; read < kPageReads; ++read) {
    const auto first = static_cast<int16_t>(firsts[read] % (lines + 3));
    const auto n = static_cast<int16_t>(1 + counts[read] % textRows);
    // Exactly the size the viewer allocates, so that a write past it is caught.
    std::vector<char> page(docview::PageBufferBytes(textRows, columns), '\x55');
    docview::ReadPage(page.data(), n, index, first, f);
    std::string expected;
    for (int16_t i = 0; i < n; ++i) {
      expected += PageLine(file, model, held, first + i, columns) + '\0';
    }
    expected += '\0';  // the end mark
    const std::string got(page.data(),
                          expected.size() < page.size() ? expected.size() : page.size());
    FUZZ_CHECK(got == expected, "lines " + std::to_string(first) + " +" + std::to_string(n) +
                                    " on " + std::to_string(columns) + " columns\n  got  " +
                                    Printable(got) + "\n  want " + Printable(expected));
  }

  pc::FarRelease(index);
  pc::CloseFile(f);
  FUZZ_CHECK(pc.machine().memoryUsedBytes == 0, "every block given back");
  return 0;
}
