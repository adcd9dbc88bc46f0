// Models of the line index's two passes over a file, 2048-byte chunks
// scanned with memchr as the index does, read in different ways: what each
// way of reading costs, without the rest of the program.
//
//   docview-index-models FILE [ROUNDS]
//
// Prints the median and least time of both passes for each way.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kChunkBytes = 2048;
// A whole number of chunks, 16384 / 2048 = 8, so no chunk straddles two blocks.
constexpr size_t kBlockBytes = 16384;

// Counts line feeds only: bytes after the last one add nothing, so the counts of chunks can be
// summed wherever the cuts fall.
size_t LinesIn(const char* bytes, size_t count) {
  size_t lines = 0;
  const char* end = bytes + count;
  while (bytes < end) {
    const void* found = std::memchr(bytes, '\n', static_cast<size_t>(end - bytes));
    if (found == nullptr) break;
    bytes = static_cast<const char*>(found) + 1;
    ++lines;
  }
  return lines;
}

// A chunk copied out of `from`, as the index copies it out of the stream.
size_t ChunkLines(const char* from, size_t count) {
  static std::array<char, kChunkBytes> chunk;
  std::memcpy(chunk.data(), from, count);
  return LinesIn(chunk.data(), count);
}

// The first three get at the file inside TwoPasses, and so inside the timing; the InMemory ways
// use the mapping main made beforehand.
enum class Way { Pread, MappedPopulated, MappedFaulted, InMemoryCopied, InMemoryInPlace };

struct Named {
  Way way;
  const char* name;
};

constexpr std::array<Named, 5> kWays = {{
    {Way::Pread, "16 KiB preads, chunks copied"},
    {Way::MappedPopulated, "a mapping made resident at once, chunks copied"},
    {Way::MappedFaulted, "a mapping faulted in, chunks copied"},
    {Way::InMemoryCopied, "a mapping already resident, chunks copied (untimed mapping)"},
    {Way::InMemoryInPlace, "a mapping already resident, scanned in place (untimed mapping)"},
}};

// Returns the line feeds of both passes together, twice the file's own number, or 0 if mapping or
// reading fails. `resident` stays the caller's and must cover `size` bytes.
size_t TwoPasses(Way way, int fd, size_t size, const char* resident) {
  size_t lines = 0;
  const char* mapped = resident;
  if (way == Way::MappedPopulated || way == Way::MappedFaulted) {
    // MAP_POPULATE brings the pages in during mmap; without it the first pass takes the page
    // faults as it goes.
    const int flags = MAP_PRIVATE | (way == Way::MappedPopulated ? MAP_POPULATE : 0);
    void* at = mmap(nullptr, size, PROT_READ, flags, fd, 0);
    if (at == MAP_FAILED) return 0;
    mapped = static_cast<const char*>(at);
  }
  alignas(4096) static std::array<char, kBlockBytes> block;
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t offset = 0; offset < size; offset += kChunkBytes) {
      const size_t count = std::min(kChunkBytes, size - offset);
      if (way == Way::Pread) {
        // Refills at every eighth chunk: offset 18432 is no multiple of 16384, so its chunk lies
        // 2048 bytes into the block already read. pread names its offset, so the second pass needs
        // no seek.
        if (offset % kBlockBytes == 0 &&
            pread(fd, block.data(), kBlockBytes, static_cast<off_t>(offset)) < 0) {
          return 0;
        }
        lines += ChunkLines(block.data() + offset % kBlockBytes, count);
      } else if (way == Way::InMemoryInPlace) {
        lines += LinesIn(mapped + offset, count);
      } else {
        lines += ChunkLines(mapped + offset, count);
      }
    }
  }
  // Only a mapping made by this call is released, within its timing; the caller's is needed for
  // later rounds.
  if (mapped != resident) munmap(const_cast<char*>(mapped), size);
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: docview-index-models FILE [ROUNDS]\n");
    return 2;
  }
  // atoi gives 0 for text that is no number; max turns that into one round, so times is never
  // empty.
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 21;
  const int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (fd < 0 || fstat(fd, &info) != 0 || info.st_size <= 0) {
    std::perror(argv[1]);
    return 1;
  }
  const auto size = static_cast<size_t>(info.st_size);
  // Made before any clock starts and kept until all ways have run.
  void* resident = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  if (resident == MAP_FAILED) {
    std::perror("mmap");
    return 1;
  }
  for (const Named& named : kWays) {
    std::vector<double> times;
    size_t lines = 0;
    for (int round = 0; round < rounds; ++round) {
      const auto start = std::chrono::steady_clock::now();
      lines = TwoPasses(named.way, fd, size, static_cast<const char*>(resident));
      times.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count());
    }
    // Sorted, the median of the default 21 rounds is element 10, the middle one; an even count
    // takes the upper of the two middle ones.
    std::sort(times.begin(), times.end());
    std::printf("%-64s both passes: median %6.2f ms, least %6.2f ms (%zu line ends)\n", named.name,
                times[times.size() / 2], times.front(), lines);
  }
  munmap(resident, size);
  close(fd);
  return 0;
}
