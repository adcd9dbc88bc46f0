#include "platform/emulated/document_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/emulated/document_stream.h"
#include "platform/emulated/standard_names.h"
#include "platform/emulated/transcoder.h"

namespace emu {

namespace {

constexpr size_t kCopyChunkBytes = 64 * 1024;
// The line feed that ends the last line the viewer's line index takes (its
// MaxLines, which a machine does not include; the copy's test holds the two
// equal).
constexpr uint32_t kShownLineEnds = 12000;

bool IsStream(const struct stat& info) {
  return S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) ||
         (S_ISREG(info.st_mode) && info.st_size == 0);
}

// The descriptor a path of the process's own descriptors stands for
// (/dev/stdin, /dev/fd/N, /proc/self/fd/N); -1 for any other path.
int OwnDescriptor(const char* path) {
  if (std::strcmp(path, "/dev/stdin") == 0) return 0;
  for (const char* prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    const size_t length = std::strlen(prefix);
    if (std::strncmp(path, prefix, length) != 0 || path[length] == '\0') continue;
    char* end = nullptr;
    const long fd = std::strtol(path + length, &end, 10);
    if (*end == '\0' && fd >= 0 && fd < 1 << 20) return static_cast<int>(fd);
  }
  return -1;
}

// The stream's own descriptor, read from its start. A socket cannot be
// opened by name, so the process's own descriptor is read where the path
// names one.
int OpenStream(const char* path, const struct stat& info) {
  if (S_ISSOCK(info.st_mode)) {
    const int own = OwnDescriptor(path);
    if (own < 0) {
      errno = ENXIO;
      return -1;
    }
    return fcntl(own, F_DUPFD_CLOEXEC, 0);
  }
  return open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
}

// A file with no name in the temporary directory: nothing to remove later.
int AnonymousFile() {
  const char* directory = TemporaryDirectory();
  const int fd = open(directory, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  // A file system without unnamed files: a named one, unlinked at once.
  std::string pattern = std::string(directory) + "/docview-XXXXXX";
  const int named = mkostemp(pattern.data(), O_CLOEXEC);
  if (named >= 0) unlink(pattern.c_str());
  return named;
}

bool WriteAll(int to, const char* bytes, size_t length) {
  for (size_t done = 0; done < length;) {
    const ssize_t put = write(to, bytes + done, length - done);
    if (put < 0 && errno != EINTR) return false;
    if (put > 0) done += static_cast<size_t>(put);
  }
  return true;
}

// How much the copy has taken, against what it may take.
struct CopyBound {
  uint64_t most = kMostCopiedBytes;
  uint32_t lineEnds = 0;
  uint64_t written = 0;
  bool full = false;
};

// How many of `bytes` the copy may still take.
size_t TakeUpToBound(CopyBound& bound, const char* bytes, size_t length) {
  size_t take = 0;
  while (take < length && !bound.full) {
    if (bound.lineEnds == kShownLineEnds) {
      ++take;  // the byte after the last line shown: the document is cut
      bound.full = true;
      break;
    }
    const void* lineEnd = std::memchr(bytes + take, '\n', length - take);
    if (lineEnd == nullptr) {
      take = length;
      break;
    }
    take = static_cast<size_t>(static_cast<const char*>(lineEnd) - bytes) + 1;
    ++bound.lineEnds;
  }
  if (bound.written + take >= bound.most) {
    take = bound.most - bound.written;
    bound.full = true;
  }
  bound.written += take;
  return take;
}

// A copy being made: where it goes, the conversion on the way (none: the
// bytes as they are), the guess it still waits for, and how much it holds.
struct Copy {
  int to = -1;
  std::optional<Transcoder> transcoder;
  std::optional<DeferredGuess> guess;
  DocumentFacts* facts = nullptr;
  CopyBound bound;
  std::string converted;
  bool writeFailed = false;
};

// A letter standard is only noted; ISO-8859-2 and UTF-8 are converted.
void ConvertFrom(Encoding encoding, Copy& copy) {
  if (IsLetterStandard(encoding)) {
    copy.facts->letterStandard = static_cast<uint16_t>(encoding);
  } else {
    copy.transcoder.emplace(encoding, Encoding::LAT);
  }
}

bool WriteBounded(Copy& copy, const char* bytes, size_t length) {
  const size_t take = TakeUpToBound(copy.bound, bytes, length);
  if (WriteAll(copy.to, bytes, take)) return true;
  copy.writeFailed = true;
  return false;
}

bool Put(Copy& copy, const uint8_t* bytes, size_t length);

// The guess made from what the copy held for it, and the held bytes put.
bool PutGuessed(Copy& copy) {
  ConvertFrom(copy.guess->Guess(), copy);
  const std::vector<uint8_t> held = copy.guess->Held();
  copy.guess.reset();
  return Put(copy, held.data(), held.size());
}

bool Put(Copy& copy, const uint8_t* bytes, size_t length) {
  if (copy.guess) {
    const size_t passed = copy.guess->Take(bytes, length);
    if (!WriteBounded(copy, reinterpret_cast<const char*>(bytes), passed)) return false;
    return !copy.guess->Ready() || PutGuessed(copy);
  }
  if (!copy.transcoder) return WriteBounded(copy, reinterpret_cast<const char*>(bytes), length);
  copy.converted.clear();
  copy.transcoder->Convert(bytes, length, copy.converted);
  return WriteBounded(copy, copy.converted.data(), copy.converted.size());
}

bool FinishCopy(Copy& copy) {
  if (copy.guess && !PutGuessed(copy)) return false;
  if (!copy.transcoder) return true;
  copy.converted.clear();
  copy.transcoder->Finish(copy.converted);
  return WriteBounded(copy, copy.converted.data(), copy.converted.size());
}

// Reads `from` to its end, or until the copy holds all it may.
bool CopyRest(int from, Copy& copy) {
  std::vector<uint8_t> chunk(kCopyChunkBytes);
  while (!copy.bound.full) {
    const ssize_t got = read(from, chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return FinishCopy(copy);
    if (!Put(copy, chunk.data(), static_cast<size_t>(got))) return false;
  }
  return true;
}

// The end of a copy from `from`: the copy, read from its start, or nullptr
// with the error that stopped it.
std::FILE* Finished(Copy& copy, int from, bool copied, DocumentFacts& facts) {
  copied = copied && lseek(copy.to, 0, SEEK_SET) == 0;
  const int error = errno;
  close(from);
  if (!copied) {
    close(copy.to);
    facts.copyFailed = copy.writeFailed;
    errno = error;
    return nullptr;
  }
  return DocumentStreamOf(copy.to);
}

// Copies the document at `from` (closed in any case), converted from
// `encoding`, or from the encoding guessed on the way when there is none.
std::FILE* CopyFrom(int from, std::optional<Encoding> encoding, const DocumentRequest& request,
                    DocumentFacts& facts) {
  Copy copy;
  copy.facts = &facts;
  copy.bound.most = request.mostCopiedBytes;
  copy.to = AnonymousFile();
  if (copy.to < 0) {
    const int error = errno;
    close(from);
    facts.copyFailed = true;
    errno = error;
    return nullptr;
  }
  if (encoding) {
    ConvertFrom(*encoding, copy);
  } else {
    copy.guess.emplace();
  }
  const bool copied = CopyRest(from, copy);
  return Finished(copy, from, copied, facts);
}

std::FILE* CopiedStream(const char* path, const struct stat& info, const DocumentRequest& request,
                        DocumentFacts& facts) {
  if (request.frontend != nullptr) request.frontend->BeforeCopyingDocument();
  const int from = OpenStream(path, info);
  if (from < 0) return nullptr;
  std::optional<Encoding> encoding = Encoding::LAT;
  if (request.standard) {
    encoding = request.standard->automatic ? std::nullopt
                                           : std::optional<Encoding>(request.standard->encoding);
  }
  return CopyFrom(from, encoding, request, facts);
}

std::FILE* OpenRegular(const char* path) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return nullptr;
  struct stat opened {};
  if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    close(fd);
    errno = ENODEV;
    return nullptr;
  }
  return DocumentStreamOf(fd);
}

// The guess for the document at `fd`, from its first byte beyond ASCII
// among the lines the viewer shows; false when it cannot be read.
bool GuessOfFile(int fd, Encoding& encoding) {
  DeferredGuess guess;
  std::vector<uint8_t> chunk(kGuessSampleBytes);
  uint32_t lineEnds = 0;
  while (!guess.Ready() && lineEnds < kShownLineEnds) {
    const ssize_t got = read(fd, chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    const size_t passed = guess.Take(chunk.data(), static_cast<size_t>(got));
    lineEnds += static_cast<uint32_t>(std::count(chunk.begin(), chunk.begin() + passed, '\n'));
  }
  encoding = guess.Guess();
  return true;
}

// The encoding of the regular file at `path`, as asked or as it shows;
// false with errno set when it cannot be read.
bool EncodingOfFile(const char* path, const StandardChoice& choice, Encoding& encoding) {
  if (!choice.automatic) {
    encoding = choice.encoding;
    return true;
  }
  const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  const bool read = GuessOfFile(fd, encoding);
  const int error = errno;
  close(fd);
  errno = error;
  return read;
}

std::FILE* ConvertedFile(const char* path, Encoding encoding, const DocumentRequest& request,
                         DocumentFacts& facts) {
  if (request.frontend != nullptr) request.frontend->BeforeCopyingDocument();
  const int from = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (from < 0) return nullptr;
  return CopyFrom(from, encoding, request, facts);
}

}  // namespace

const char* TemporaryDirectory() {
  const char* directory = std::getenv("TMPDIR");
  return directory == nullptr || *directory == '\0' ? "/tmp" : directory;
}

std::FILE* OpenDocumentFile(const char* path, const DocumentRequest& request,
                            DocumentFacts& facts) {
  facts = DocumentFacts{};
  // Looked at before opening: opening a FIFO would wait for a writer.
  struct stat named {};
  if (stat(path, &named) != 0) return nullptr;
  if (S_ISDIR(named.st_mode)) {
    errno = EISDIR;
    return nullptr;
  }
  if (request.acceptStreams && IsStream(named)) return CopiedStream(path, named, request, facts);
  if (!S_ISREG(named.st_mode)) {
    errno = ENODEV;
    return nullptr;
  }
  if (request.standard) {
    Encoding encoding = Encoding::LAT;
    if (!EncodingOfFile(path, *request.standard, encoding)) return nullptr;
    if (!IsLetterStandard(encoding)) return ConvertedFile(path, encoding, request, facts);
    facts.letterStandard = static_cast<uint16_t>(encoding);
  }
  return OpenRegular(path);
}

}  // namespace emu
