// The work the viewer does for the user, measured on the emulated PC: the
// line index of a document (both passes, as start-up makes it), a full page,
// a one-line scroll and a search through every line; and the letter-standard
// detector on a document's first 64 KiB, which start-up may run before them. What the terminal adds
// on top is for compare_less.py to measure.
//
//   docview-bench [--document=FILE] [benchmark options]
//
// --document adds IndexBuild/file: the index of FILE, for comparing with
// other programs on the same file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/key_actions.h"
#include "document/line_index.h"
#include "document/page_reader.h"
#include "documents.h"
#include "features/search.h"
#include "letters/letter_tables.h"
#include "letters/standard_detector.h"
#include "platform/emulated/machine.h"
#include "platform/pc.h"
#include "platform/pc_facts.h"
#include "records/writable_settings.h"
#include "screen/bios_screen.h"
#include "screen/page_renderer.h"
#include "support/indexed_document.h"
#include "support/machine_fixture.h"

namespace {

constexpr uint16_t kTextRows = 24;
constexpr uint16_t kColumns = 80;
constexpr const char* kDisplayName = "doc.txt";

// A document opened and indexed as start-up does it. The file is removed
// as soon as it is open, so an interrupted run leaves nothing behind.
struct Document {
  std::FILE* file = nullptr;
  pc::FarBlock* index = nullptr;
  uint16_t lineCount = 0;
  uint32_t bytes = 0;
  int16_t lastTextLine = -1;  // the line that holds bench::kLastWord; -1: unknown
};

std::unique_ptr<Document> Open(const std::string& path, bool removeFile, int16_t lastTextLine) {
  auto document = std::make_unique<Document>();
  docview::ResetRecords();
  const testing_support::IndexedDocument indexed = testing_support::OpenIndexed(path);
  if (removeFile) unlink(path.c_str());
  if (indexed.lines < 0) return nullptr;
  document->file = indexed.file;
  document->index = indexed.index;
  document->bytes = docview::FileLength(document->file);
  document->lineCount = static_cast<uint16_t>(indexed.lines);
  document->lastTextLine = lastTextLine;
  return document;
}

std::unique_ptr<Document> Generated(const std::string& contents, const char* name,
                                    int16_t lastTextLine) {
  const std::string path = bench::WriteTempFile(contents, name);
  if (path.empty()) return nullptr;
  return Open(path, true, lastTextLine);
}

// The 12,000 lines the index holds at most.
Document* PolishDocument() {
  static const std::unique_ptr<Document> document =
      Generated(bench::PolishLines(12000), "polish", 11999);
  return document.get();
}

// 100 MB in 2,000 lines of 50,000 bytes.
Document* LongLineDocument() {
  static const std::unique_ptr<Document> document =
      Generated(bench::LongLines(2000, 50000), "long", 1999);
  return document.get();
}

std::string documentPath;  // --document

Document* GivenDocument() {
  static const std::unique_ptr<Document> document = Open(documentPath, false, -1);
  return document.get();
}

using DocumentSource = Document* (*)();

// The records as start-up leaves them for an 80 x 25 colour screen.
bool Prepare(benchmark::State& state, const Document* document) {
  if (document == nullptr) {
    state.SkipWithError("the document could not be made or opened");
    return false;
  }
  testing_support::ResetRecordsForScreen(kTextRows, kColumns);
  docview::WritableSettings().lineCount = document->lineCount;
  return true;
}

uint16_t LastTop(const Document& document) {
  return docview::NextTopLine(docview::Action::End, 0, document.lineCount, kTextRows);
}

void IndexBuild(benchmark::State& state, DocumentSource source) {
  Document* document = source();
  if (!Prepare(state, document)) return;
  int16_t lines = 0;
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's loop
    const int16_t count = docview::CountLines(document->file);
    pc::FarBlock* index = pc::FarAllocateEntries(static_cast<uint16_t>(count + 1));
    lines = docview::BuildLineIndex(index, document->file, count);
    pc::FarRelease(index);
    benchmark::DoNotOptimize(lines);
  }
  if (lines != document->lineCount) state.SkipWithError("the index changed between runs");
  state.SetBytesProcessed(state.iterations() * document->bytes);
  state.counters["lines"] = lines;
}

std::vector<char> PageBuffer() {
  return std::vector<char>(docview::PageBufferBytes(kTextRows, kColumns), '\0');
}

// Page after page, from the top to the last page and round again.
void PageDraw(benchmark::State& state, DocumentSource source) {
  Document* document = source();
  if (!Prepare(state, document)) return;
  std::vector<char> page = PageBuffer();
  const uint16_t last = LastTop(*document);
  uint16_t top = 0;
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's loop
    docview::ReadPage(page.data(), kTextRows, document->index, static_cast<int16_t>(top),
                      document->file);
    docview::DrawPage(page.data(), top, document->lineCount, kDisplayName,
                      docview::DrawRegion::FullPage);
    top = top + kTextRows <= last ? static_cast<uint16_t>(top + kTextRows) : 0;
  }
}

// Down, again and again: the rows move up, the new bottom line is read and drawn.
void ScrollOneLine(benchmark::State& state, DocumentSource source) {
  Document* document = source();
  if (!Prepare(state, document)) return;
  std::vector<char> page = PageBuffer();
  const uint16_t last = LastTop(*document);
  const auto attribute = static_cast<uint8_t>(docview::settings.textAttr);
  uint16_t top = 0;
  docview::ReadPage(page.data(), kTextRows, document->index, 0, document->file);
  docview::DrawPage(page.data(), 0, document->lineCount, kDisplayName,
                    docview::DrawRegion::FullPage);
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's loop
    top = top < last ? static_cast<uint16_t>(top + 1) : 0;
    docview::BiosScrollWindow(pc::video::kScrollUp, 1, attribute, kTextRows, kColumns);
    docview::ReadPage(page.data(), 1, document->index, static_cast<int16_t>(top + kTextRows - 1),
                      document->file);
    docview::DrawPage(page.data(), top, document->lineCount, kDisplayName,
                      docview::DrawRegion::BottomRow);
  }
}

// A new search text from the first line; only the last line holds it.
void Search(benchmark::State& state, DocumentSource source) {
  Document* document = source();
  if (!Prepare(state, document)) return;
  std::strcpy(docview::state.searchText, bench::kLastWord);
  int16_t hit = -1;
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's loop
    docview::state.searchFromTop = 1;
    hit = docview::SearchDocument(document->index, 0, document->file);
    benchmark::DoNotOptimize(hit);
  }
  if (hit != document->lastTextLine) {
    state.SkipWithError("the search did not stop at the last line");
  }
  state.counters["lines"] =
      benchmark::Counter(static_cast<double>(hit + 1) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}

// The letter-standard detector on the most of a document it reads: the
// first 64 KiB of the 12,000-line Latin 2 document, the same text with its
// letters in UTF-8 (read both as UTF-8 and as every single-byte standard),
// or (the worst case) 64 KiB of bytes 80h-FFh, every one read by each
// standard in its word.
enum class DetectionText { Latin2, Utf8, HighBytesOnly };

// The 18 letters in UTF-8, in the order of the letter tables.
constexpr const char* kUtf8Letters[docview::kPolishLetterCount] = {
    "\u0104", "\u0106", "\u0118", "\u0141", "\u0143", "\u00D3", "\u015A", "\u017B", "\u0179",
    "\u0105", "\u0107", "\u0119", "\u0142", "\u0144", "\u00F3", "\u015B", "\u017C", "\u017A",
};

std::string InUtf8(const std::string& latin2) {
  std::string text;
  for (const char byte : latin2) {
    const bool high = static_cast<unsigned char>(byte) >= 0x80;
    const char* letter = high ? std::strchr(docview::LetterTables[docview::LAT], byte) : nullptr;
    if (letter != nullptr) {
      text += kUtf8Letters[letter - docview::LetterTables[docview::LAT]];
    } else {
      text += byte;
    }
  }
  return text;
}

std::string DetectionSample(DetectionText kind) {
  std::string sample = bench::PolishLines(12000);
  if (kind == DetectionText::Utf8) sample = InUtf8(sample);
  sample.resize(docview::kDetectionSampleBytes);
  if (kind == DetectionText::HighBytesOnly) {
    for (size_t i = 0; i < sample.size(); ++i) sample[i] = static_cast<char>(0x80 | (i * 37 % 128));
  }
  return sample;
}

void DetectStandard(benchmark::State& state, DetectionText kind) {
  const std::string sample = DetectionSample(kind);
  const auto* bytes = reinterpret_cast<const uint8_t*>(sample.data());
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's loop
    benchmark::DoNotOptimize(
        docview::DetectLetterStandard(bytes, static_cast<uint32_t>(sample.size())));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(sample.size()));
}

}  // namespace

BENCHMARK_CAPTURE(DetectStandard, polish_64KiB, DetectionText::Latin2)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DetectStandard, polish_utf8_64KiB, DetectionText::Utf8)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DetectStandard, high_bytes_64KiB, DetectionText::HighBytesOnly)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(IndexBuild, polish_12000_lines, PolishDocument)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PageDraw, polish_12000_lines, PolishDocument)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ScrollOneLine, polish_12000_lines, PolishDocument)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Search, polish_12000_lines, PolishDocument)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(IndexBuild, long_lines_100MB, LongLineDocument)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PageDraw, long_lines_100MB, LongLineDocument)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ScrollOneLine, long_lines_100MB, LongLineDocument)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Search, long_lines_100MB, LongLineDocument)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // Our own option goes before the library sees the command line.
  std::vector<char*> arguments;
  for (int i = 0; i < argc; ++i) {
    constexpr const char* kDocument = "--document=";
    if (i > 0 && std::strncmp(argv[i], kDocument, std::strlen(kDocument)) == 0) {
      documentPath = argv[i] + std::strlen(kDocument);
    } else {
      arguments.push_back(argv[i]);
    }
  }
  int count = static_cast<int>(arguments.size());
  arguments.push_back(nullptr);

  testing_support::QuietFrontend frontend;
  emu::Machine machine(emu::AdapterConfig{}, frontend);
  emu::SetCurrentMachine(&machine);
  benchmark::Initialize(&count, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;
  if (!documentPath.empty()) {
    static benchmark::internal::Benchmark* const given =
        benchmark::RegisterBenchmark("IndexBuild/file", IndexBuild, GivenDocument);
    given->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  emu::SetCurrentMachine(nullptr);
  return 0;
}
