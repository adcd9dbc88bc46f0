// The letter-standard detector over many samples at once, for
// bench/detector_accuracy.py: reads samples from standard input, each a
// 32-bit little-endian length and that many bytes, and writes one line a
// sample with the detector's answer (LAT MAZ DHN CSK CFR MVX WIN ISO UTF8
// NONE). As the viewer would, it passes at most kDetectionSampleBytes of a
// sample. With --tables it writes the letter tables of the seven document
// standards instead, a line each, so that the script judges by docview's own.
//
//   docview-detect-samples < SAMPLES > ANSWERS
//   docview-detect-samples --tables
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "letters/letter_tables.h"
#include "letters/standard_detector.h"

namespace {

constexpr const char* kAnswers[] = {"LAT", "MAZ", "DHN", "CSK",  "CFR",
                                    "MVX", "WIN", "ISO", "UTF8", "NONE"};

bool ReadLength(uint32_t& length) {
  unsigned char bytes[4];
  if (std::fread(bytes, 1, 4, stdin) != 4) return false;
  length = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
  return true;
}

int WriteTables() {
  for (int standard = 0; standard < docview::kDocumentStandardCount; ++standard) {
    std::printf("%s", docview::StandardAbbreviations[standard]);
    for (const char* at = docview::LetterTables[standard]; *at != 0; ++at) {
      std::printf(" %02X", static_cast<unsigned char>(*at));
    }
    std::printf("\n");
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--tables") == 0) return WriteTables();
  if (argc != 1) {
    std::fputs("usage: docview-detect-samples [--tables] < SAMPLES\n", stderr);
    return 2;
  }
  std::vector<uint8_t> sample;
  uint32_t length = 0;
  while (ReadLength(length)) {
    sample.resize(length);
    if (length != 0 && std::fread(sample.data(), 1, length, stdin) != length) {
      std::fputs("docview-detect-samples: a sample is cut short\n", stderr);
      return 1;
    }
    const uint32_t judged =
        length < docview::kDetectionSampleBytes ? length : docview::kDetectionSampleBytes;
    const auto answer = docview::DetectLetterStandard(sample.data(), judged);
    if (std::fprintf(stdout, "%s\n", kAnswers[static_cast<int>(answer)]) < 0) return 1;
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
