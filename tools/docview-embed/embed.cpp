#include "embed.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "invocation/executable_image.h"
#include "platform/emulated/ending_signals.h"
#include "platform/emulated/host_process.h"
#include "platform/viewer_mark.h"

namespace embed {

namespace {

constexpr size_t kChunkBytes = 64 * 1024;

// What the user is told of a file that failed: the C library's reason.
std::string Failure(const char* what, const std::string& path, int error) {
  return std::string(what) + ": " + path + ": " + std::strerror(error);
}

// Holds the open file with the fstat data taken from that same handle, so later size and identity
// checks concern the file that is read. CloseInput must release it, also after OpenInput has
// failed.
struct Input {
  std::FILE* file = nullptr;
  struct stat info {};
};

// Opens a regular file only; a FIFO is refused before it is opened, since
// opening one waits for a writer.
Outcome OpenInput(const std::string& path, Input& input, std::string& error) {
  struct stat named {};
  if (stat(path.c_str(), &named) != 0) {
    error = Failure("nie mozna otworzyc", path, errno);
    return Outcome::Failed;
  }
  if (!S_ISREG(named.st_mode)) {
    error = "to nie jest zwykly plik: " + path;
    return Outcome::Refused;
  }
  input.file = std::fopen(path.c_str(), "rb");
  if (input.file == nullptr || fstat(fileno(input.file), &input.info) != 0) {
    error = Failure("nie mozna otworzyc", path, errno);
    return Outcome::Failed;
  }
  if (!S_ISREG(input.info.st_mode)) {
    error = "to nie jest zwykly plik: " + path;
    return Outcome::Refused;
  }
  return Outcome::Written;
}

// Does nothing for an input that was never opened, so EmbedDocument can close both on every path.
void CloseInput(Input& input) {
  if (input.file != nullptr) std::fclose(input.file);
  input.file = nullptr;
}

// `count` bytes at `offset`; false when the file is shorter.
bool ReadAt(std::FILE* file, uint64_t offset, void* bytes, size_t count) {
  return std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0 &&
         std::fread(bytes, 1, count, file) == count;
}

// Goes from the last byte down, so the bytes 34 12 give 0x1234; Big reads 12 34 as the same
// number.
uint64_t Little(const uint8_t* at, size_t size) {
  uint64_t value = 0;
  for (size_t i = size; i > 0; --i) value = value << 8 | at[i - 1];
  return value;
}

uint64_t Big(const uint8_t* at, size_t size) {
  uint64_t value = 0;
  for (size_t i = 0; i < size; ++i) value = value << 8 | at[i];
  return value;
}

// The parts of an ELF header that find its sections.
struct ElfLayout {
  std::FILE* file = nullptr;
  bool is64 = false;
  bool big = false;
  uint64_t tableAt = 0;  // the section headers
  uint64_t entryBytes = 0;
  uint64_t count = 0;
  uint64_t namesIndex = 0;  // the section of section names

  uint64_t Field(const uint8_t* at, size_t size) const {
    return big ? Big(at, size) : Little(at, size);
  }
};

ElfLayout LayoutOf(std::FILE* file, const uint8_t* header) {
  ElfLayout elf;
  elf.file = file;
  elf.is64 = header[4] == 2;
  elf.big = header[5] == 2;
  elf.tableAt = elf.Field(header + (elf.is64 ? 0x28 : 0x20), elf.is64 ? 8 : 4);
  elf.entryBytes = elf.Field(header + (elf.is64 ? 0x3A : 0x2E), 2);
  elf.count = elf.Field(header + (elf.is64 ? 0x3C : 0x30), 2);
  elf.namesIndex = elf.Field(header + (elf.is64 ? 0x3E : 0x32), 2);
  return elf;
}

struct ElfSection {
  uint32_t name = 0;  // in the section of names
  uint64_t at = 0;
  uint64_t size = 0;
};

bool ReadSection(const ElfLayout& elf, uint64_t index, ElfSection& section) {
  std::array<uint8_t, 0x40> entry{};
  if (!ReadAt(elf.file, elf.tableAt + index * elf.entryBytes, entry.data(),
              elf.is64 ? 0x40 : 0x28)) {
    return false;
  }
  section.name = static_cast<uint32_t>(elf.Field(entry.data(), 4));
  section.at = elf.Field(entry.data() + (elf.is64 ? 0x18 : 0x10), elf.is64 ? 8 : 4);
  section.size = elf.Field(entry.data() + (elf.is64 ? 0x20 : 0x14), elf.is64 ? 8 : 4);
  return true;
}

// `count` bytes at `at` are `expected`.
bool HoldsAt(std::FILE* file, uint64_t at, const char* expected, size_t count) {
  std::vector<char> bytes(count);
  return ReadAt(file, at, bytes.data(), count) && std::memcmp(bytes.data(), expected, count) == 0;
}

// An ELF image with the viewer's section holding the mark.
bool ElfCarriesMark(std::FILE* file, const uint8_t* header) {
  const ElfLayout elf = LayoutOf(file, header);
  if (elf.entryBytes < (elf.is64 ? 0x40u : 0x28u) || elf.namesIndex >= elf.count ||
      elf.count > 4096) {
    return false;
  }
  ElfSection names;
  if (!ReadSection(elf, elf.namesIndex, names)) return false;
  const size_t wantedName = std::strlen(viewer_mark::kSection) + 1;
  const size_t markBytes = std::strlen(viewer_mark::kMark) + 1;
  for (uint64_t index = 0; index < elf.count; ++index) {
    ElfSection section;
    if (!ReadSection(elf, index, section) || section.name + wantedName > names.size ||
        section.size != markBytes ||
        !HoldsAt(file, names.at + section.name, viewer_mark::kSection, wantedName)) {
      continue;
    }
    return HoldsAt(file, section.at, viewer_mark::kMark, markBytes);
  }
  return false;
}

// A DOS image with the mark somewhere in it (this program, an ELF image,
// holds the mark too, so it is looked for only in DOS images).
bool DosCarriesMark(std::FILE* file, uint64_t imageBytes) {
  const std::string mark = viewer_mark::kMark;
  std::vector<char> image(imageBytes);
  return ReadAt(file, 0, image.data(), image.size()) &&
         std::search(image.begin(), image.end(), mark.begin(), mark.end()) != image.end();
}

// The first four bytes choose the test: ELF images are searched by section, "MZ" images by
// content, and other files are refused. A file shorter than 64 bytes is no viewer either.
bool IsViewer(const Input& viewer, uint32_t imageEnd) {
  const auto fileBytes = static_cast<uint64_t>(viewer.info.st_size);
  std::array<uint8_t, 64> header{};
  if (!ReadAt(viewer.file, 0, header.data(), header.size())) return false;
  // Split in two because 'E' is a hex digit and would be taken into the escape.
  if (std::memcmp(header.data(),
                  "\x7F"
                  "ELF",
                  4) == 0) {
    return ElfCarriesMark(viewer.file, header.data());
  }
  return header[0] == 'M' && header[1] == 'Z' &&
         DosCarriesMark(viewer.file, fileBytes < imageEnd ? fileBytes : imageEnd);
}

// Device and inode together identify a file, so hard links and other spellings of a path are
// caught as well.
bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

Outcome CheckArguments(const Input& viewer, const Input& document, const std::string& viewerPath,
                       const std::string& documentPath, const std::string& output,
                       std::string& error) {
  if (document.info.st_size == 0) {
    error = "pusty dokument: " + documentPath;
    return Outcome::Refused;
  }
  const uint32_t start = docview::EmbeddedDocumentStart(viewer.file);
  // The subtraction is done on the limit's side: `start` is at most kImageTooLarge, so it cannot
  // wrap as a sum could. This check also comes before IsViewer, which may read up to `start` bytes
  // into memory.
  if (start == docview::kImageTooLarge || start % docview::kImagePageBytes != 0 ||
      static_cast<uint64_t>(document.info.st_size) > docview::kImageTooLarge - start) {
    error = "za duzy plik: dokument musi sie zaczynac i konczyc w pierwszych 4 GiB";
    return Outcome::Refused;
  }
  if (!IsViewer(viewer, start)) {
    error = "to nie jest przegladarka docview: " + viewerPath;
    return Outcome::Refused;
  }
  // Only a regular file is replaced: a device, FIFO or socket of that name
  // would be swapped for a file (as root even /dev/null), a link would be
  // cut from what it points at.
  struct stat existing {};
  // lstat, unlike stat, reports a link itself rather than its target, which the next check needs.
  if (lstat(output.c_str(), &existing) != 0) return Outcome::Written;
  if (S_ISLNK(existing.st_mode)) {
    error = "plik wynikowy jest dowiazaniem symbolicznym: " + output;
    return Outcome::Refused;
  }
  if (!S_ISREG(existing.st_mode)) {
    error = "plik wynikowy nie jest zwyklym plikiem: " + output;
    return Outcome::Refused;
  }
  if (SameFile(existing, viewer.info) || SameFile(existing, document.info)) {
    error = "plik wynikowy jest jednym z plikow wejsciowych: " + output;
    return Outcome::Refused;
  }
  return Outcome::Written;
}

bool WriteAll(int fd, const uint8_t* bytes, size_t count) {
  while (count > 0) {
    const ssize_t written = write(fd, bytes, count);
    if (written < 0) return false;
    // write may take fewer bytes than asked, so the loop goes on from the first byte not yet
    // taken.
    bytes += written;
    count -= static_cast<size_t>(written);
  }
  return true;
}

// Copies `count` bytes of `from`, from where it stands (all of it for
// SIZE_MAX); false on a write error or a short file.
bool Copy(std::FILE* from, int to, size_t count) {
  std::vector<uint8_t> chunk(kChunkBytes);
  while (count > 0) {
    const size_t wanted = count < chunk.size() ? count : chunk.size();
    const size_t got = std::fread(chunk.data(), 1, wanted, from);
    // For SIZE_MAX the end of the file is the normal way out and only a read error fails; for a
    // given count, running out early is a failure.
    if (got == 0) return count == SIZE_MAX && std::ferror(from) == 0;
    if (!WriteAll(to, chunk.data(), got)) return false;
    if (count != SIZE_MAX) count -= got;
  }
  return true;
}

bool WriteZeros(int to, size_t count) {
  const std::vector<uint8_t> zeros(count, 0);
  return WriteAll(to, zeros.data(), zeros.size());
}

// umask can only be read by setting it, so it is set to 0 and put back at once. With a mask of 022
// the result is 0755.
mode_t ExecutableMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0777 & ~mask;
}

// The viewer's image and the padding, then the document, into `to`.
bool WriteCopy(Input& viewer, Input& document, int to) {
  const uint32_t start = docview::EmbeddedDocumentStart(viewer.file);
  const auto viewerBytes = static_cast<uint64_t>(viewer.info.st_size);
  const uint64_t image = viewerBytes < start ? viewerBytes : start;
  if (std::fseek(viewer.file, 0, SEEK_SET) != 0) return false;
  return Copy(viewer.file, to, image) && WriteZeros(to, start - image) &&
         Copy(document.file, to, SIZE_MAX);
}

// The temporary file being written, for the signal handler to remove: a
// copy of its path of whatever length, changed only while every ending
// signal is blocked.
std::vector<char> temporaryPath;
volatile std::sig_atomic_t temporaryNamed = 0;

void RemoveTemporaryAndEnd(int signal) {
  if (temporaryNamed != 0) unlink(temporaryPath.data());
  // With the default action restored, the raised signal ends the process as that signal would
  // have. It is blocked while the handler runs, so it takes effect on return.
  std::signal(signal, SIG_DFL);
  raise(signal);
}

// While the temporary file exists, an ending signal removes it first.
void GuardTemporary(const std::string& path) {
  temporaryPath.assign(path.c_str(), path.c_str() + path.size() + 1);
  temporaryNamed = 1;
  for (const int signal : emu::EndingSignals()) {
    struct sigaction before {};
    if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = RemoveTemporaryAndEnd;
    sigemptyset(&action.sa_mask);
    emu::AddEndingSignals(action.sa_mask);
    sigaction(signal, &action, nullptr);
  }
}

// The handlers stay installed; with the flag at 0 they only end the process.
void UnguardTemporary() {
  temporaryNamed = 0;
}

Outcome WriteOutput(Input& viewer, Input& document, const std::string& output, std::string& error) {
  std::string temporary = output + ".XXXXXX";
  // Every signal that would end the tool waits until the file is guarded.
  sigset_t ending{};
  sigset_t before{};
  sigemptyset(&ending);
  emu::AddEndingSignals(ending);
  sigprocmask(SIG_BLOCK, &ending, &before);
  const int to = mkstemp(temporary.data());
  const int created = errno;
  if (to >= 0) GuardTemporary(temporary);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  if (to < 0) {
    error = Failure("nie mozna utworzyc", output, created);
    return Outcome::Failed;
  }
  errno = 0;
  bool written = WriteCopy(viewer, document, to) && fchmod(to, ExecutableMode()) == 0;
  int reason = errno;
  if (close(to) != 0 && written) {
    written = false;
    reason = errno;
  }
  if (written && std::rename(temporary.c_str(), output.c_str()) != 0) {
    written = false;
    reason = errno;
  }
  if (!written) {
    unlink(temporary.c_str());
    UnguardTemporary();
    // A short read of an input that changed meanwhile sets no errno.
    error = Failure("nie mozna zapisac", output, reason != 0 ? reason : EIO);
    return Outcome::Failed;
  }
  UnguardTemporary();
  return Outcome::Written;
}

}  // namespace

Outcome EmbedDocument(const std::string& document, const std::string& output,
                      const std::string& viewer, std::string& error) {
  Input viewerInput;
  Input documentInput;
  Outcome outcome = OpenInput(viewer, viewerInput, error);
  if (outcome == Outcome::Written) outcome = OpenInput(document, documentInput, error);
  if (outcome == Outcome::Written) {
    outcome = CheckArguments(viewerInput, documentInput, viewer, document, output, error);
  }
  if (outcome == Outcome::Written) outcome = WriteOutput(viewerInput, documentInput, output, error);
  CloseInput(viewerInput);
  CloseInput(documentInput);
  return outcome;
}

// Looks beside the running tool: /usr/bin/docview-embed gives /usr/bin/docview, and a path without
// a slash gives ./docview.
std::string DefaultViewer() {
  const std::string own = emu::OwnExecutablePath();
  const size_t slash = own.rfind('/');
  return (slash == std::string::npos ? std::string(".") : own.substr(0, slash)) + "/docview";
}

}  // namespace embed
