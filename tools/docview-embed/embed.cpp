#include "embed.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "app/executable_image.h"
#include "platform/emulated/host_process.h"

namespace embed {

namespace {

constexpr size_t kChunkBytes = 64 * 1024;

struct Input {
  std::FILE* file = nullptr;
  struct stat info {};
};

bool OpenInput(const std::string& path, Input& input, std::string& error) {
  input.file = std::fopen(path.c_str(), "rb");
  if (input.file == nullptr) {
    error = "nie mozna otworzyc: " + path;
    return false;
  }
  if (fstat(fileno(input.file), &input.info) != 0 || !S_ISREG(input.info.st_mode)) {
    error = "to nie jest zwykly plik: " + path;
    return false;
  }
  return true;
}

void CloseInput(Input& input) {
  if (input.file != nullptr) std::fclose(input.file);
  input.file = nullptr;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool WriteAll(int fd, const uint8_t* bytes, size_t count) {
  while (count > 0) {
    const ssize_t written = write(fd, bytes, count);
    if (written < 0) return false;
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
  return Copy(viewer.file, to, static_cast<size_t>(image)) &&
         WriteZeros(to, static_cast<size_t>(start - image)) && Copy(document.file, to, SIZE_MAX);
}

bool WriteOutput(Input& viewer, Input& document, const std::string& output, std::string& error) {
  std::string temporary = output + ".XXXXXX";
  const int to = mkstemp(temporary.data());
  if (to < 0) {
    error = "nie mozna utworzyc: " + temporary;
    return false;
  }
  const bool written = WriteCopy(viewer, document, to) && fchmod(to, ExecutableMode()) == 0;
  const bool closed = close(to) == 0;
  if (!written || !closed || std::rename(temporary.c_str(), output.c_str()) != 0) {
    unlink(temporary.c_str());
    error = "nie mozna zapisac: " + output;
    return false;
  }
  return true;
}

bool CheckInputs(const Input& viewer, const Input& document, const std::string& output,
                 std::string& error) {
  struct stat existing {};
  if (stat(output.c_str(), &existing) == 0 &&
      (SameFile(existing, viewer.info) || SameFile(existing, document.info))) {
    error = "plik wynikowy jest jednym z plikow wejsciowych: " + output;
    return false;
  }
  const uint32_t start = docview::EmbeddedDocumentStart(viewer.file);
  if (start == docview::kImageTooLarge || start % docview::kImagePageBytes != 0 ||
      static_cast<uint64_t>(document.info.st_size) > docview::kImageTooLarge - start) {
    error = "za duzy plik: dokument musi sie zaczynac i konczyc w pierwszych 4 GiB";
    return false;
  }
  return true;
}

}  // namespace

bool EmbedDocument(const std::string& document, const std::string& output,
                   const std::string& viewer, std::string& error) {
  Input viewerInput;
  Input documentInput;
  const bool done = OpenInput(viewer, viewerInput, error) &&
                    OpenInput(document, documentInput, error) &&
                    CheckInputs(viewerInput, documentInput, output, error) &&
                    WriteOutput(viewerInput, documentInput, output, error);
  CloseInput(viewerInput);
  CloseInput(documentInput);
  return done;
}

std::string DefaultViewer() {
  const std::string own = emu::OwnExecutablePath();
  const size_t slash = own.rfind('/');
  return (slash == std::string::npos ? std::string(".") : own.substr(0, slash)) + "/docview";
}

}  // namespace embed
