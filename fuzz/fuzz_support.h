// What the fuzz targets share: a property that fails stops the process with
// a message (libFuzzer keeps the input that did it), the input read front to
// back, and a scratch directory of the process's own for documents.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz_support {

[[noreturn]] inline void Fail(const char* file, int line, const char* condition,
                              const std::string& detail) {
  std::fprintf(stderr, "%s:%d: property failed: %s\n  %s\n", file, line, condition, detail.c_str());
  std::abort();
}

#define FUZZ_CHECK(condition, detail)                                                 \
  do {                                                                                \
    if (!(condition)) ::fuzz_support::Fail(__FILE__, __LINE__, #condition, (detail)); \
  } while (0)

// The input, consumed from the front. Past its end every byte reads as 0,
// so a short input still describes a whole case.
class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  uint16_t Word() {
    const uint16_t high = Byte();
    return static_cast<uint16_t>((high << 8) | Byte());
  }
  // Up to `count` bytes, fewer where the input ends.
  std::string Take(size_t count) {
    const size_t available = size_ - at_;
    const size_t taken = count < available ? count : available;
    std::string out(reinterpret_cast<const char*>(data_ + at_), taken);
    at_ += taken;
    return out;
  }
  std::string Rest() { return Take(size_ - at_); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// Created on first use, in memory where the machine has a place for that,
// and removed when the process ends.
inline const std::string& ScratchDirectory() {
  static const std::string directory = [] {
    const std::filesystem::path base =
        access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string pattern = (base / "docview-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    static std::string removeAtExit;
    removeAtExit = pattern;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(removeAtExit, ignored);
    });
    return pattern;
  }();
  return directory;
}

inline void WriteFile(const std::string& path, const std::string& contents) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr ||
      std::fwrite(contents.data(), 1, contents.size(), file) != contents.size() ||
      std::fclose(file) != 0) {
    std::perror(path.c_str());
    std::abort();
  }
}

// A body repeated: a few input bytes stand for a document of thousands of
// lines (up to 12801 copies, never more than 256 KiB in all). `selector`
// below C0h keeps the body once.
inline std::string Repeated(const std::string& body, uint8_t selector) {
  constexpr size_t kMostBytes = size_t{1} << 18;
  if (selector < 0xC0 || body.empty()) return body;
  size_t times = 1 + size_t{static_cast<uint8_t>(selector - 0xBF)} * 200;
  if (times * body.size() > kMostBytes) times = std::max<size_t>(kMostBytes / body.size(), 1);
  std::string out;
  out.reserve(body.size() * times);
  for (size_t i = 0; i < times; ++i) out += body;
  return out;
}

}  // namespace fuzz_support
