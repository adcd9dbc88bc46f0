#include "docview-sim/run_trace.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "invocation/executable_image.h"
#include "platform/emulated/standard_names.h"

namespace sim {

namespace {

// FNV-1a, fed a piece at a time: names need only tell runs apart.
constexpr uint64_t kHashStart = 14695981039346656037ULL;

uint64_t Hash(const char* bytes, size_t length, uint64_t hash = kHashStart) {
  for (size_t i = 0; i < length; ++i) {
    hash ^= static_cast<unsigned char>(bytes[i]);
    hash *= 1099511628211ULL;
  }
  return hash;
}

uint64_t Hash(const std::string& bytes) {
  return Hash(bytes.data(), bytes.size());
}

std::string Hex(uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

// The bytes of `file` from where it stands, hashed as they are read: a
// document may be gigabytes of a sparse file.
uint64_t HashRest(std::FILE* file) {
  uint64_t hash = kHashStart;
  char chunk[1 << 16];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) hash = Hash(chunk, got, hash);
  return hash;
}

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A test's temporary folder is named afresh each run: only its kind counts.
std::string WithoutTemporaryNames(std::string text) {
  static constexpr char kTemporary[] = "docview-test-";
  constexpr size_t kLength = sizeof kTemporary - 1;
  constexpr size_t kRandomPart = 6;
  for (size_t at = text.find(kTemporary); at != std::string::npos;
       at = text.find(kTemporary, at + kLength)) {
    text.replace(at + kLength, std::min(kRandomPart, text.size() - at - kLength), "*");
  }
  return text;
}

// A document by its name (the status line shows it) and its bytes, since
// its folder differs from run to run. Anything but a regular file (a
// device, a FIFO) is only named: reading it could block or never end.
std::string DescribeFile(const std::string& path) {
  if (!IsRegularFile(path)) return WithoutTemporaryNames(path);
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return WithoutTemporaryNames(path);
  const uint64_t hash = HashRest(file);
  std::fclose(file);
  const size_t slash = path.find_last_of('/');
  return "file " + path.substr(slash == std::string::npos ? 0 : slash + 1) + " " + Hex(hash);
}

// An executable by what it carries after its image, which is the same
// whichever build of docview-sim it was copied from.
std::string DescribeExecutable(const std::string& path) {
  if (path.empty()) return "own";
  if (!IsRegularFile(path)) return WithoutTemporaryNames(path);
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return WithoutTemporaryNames(path);
  const uint32_t start = docview::EmbeddedDocumentStart(file);
  uint64_t hash = kHashStart;
  if (start != docview::kImageTooLarge && std::fseek(file, long{start}, SEEK_SET) == 0) {
    hash = HashRest(file);
  }
  std::fclose(file);
  return "carries " + Hex(hash);
}

}  // namespace

std::string DescribeRun(const SimOptions& options) {
  std::ostringstream out;
  out << "mode " << int{options.adapter.mode} << " rows " << options.adapter.rows << " cols "
      << options.adapter.columns << " height " << options.adapter.charHeight << " fonts "
      << options.adapter.fontServices << " attr " << int{options.attribute} << " memory "
      << options.memoryLimitBytes << " status " << options.printerStatus << " write "
      << options.printerWrite << " exe " << DescribeExecutable(options.executablePath) << " keys "
      << Hex(Hash(options.keys)) << " args";
  for (const std::string& argument : options.programArguments) {
    out << " [" << DescribeFile(argument) << "]";
  }
  // Only when named, so that a run without it keeps the name it had.
  if (options.documentStandard) {
    out << " standard "
        << (options.documentStandard->automatic
                ? std::string("auto")
                : std::string(emu::EncodingName(options.documentStandard->encoding)));
  }
  return out.str();
}

void TraceRun(const SimOptions& options, const SimResult& result) {
  const char* folder = std::getenv("DOCVIEW_SIM_TRACE");
  if (folder == nullptr || *folder == '\0') return;
  // A folder not yet made is made, so that a mistyped one is seen, not a
  // comparison of two empty folders.
  mkdir(folder, 0777);
  const std::string description = DescribeRun(options);
  const std::string path = std::string(folder) + "/" + Hex(Hash(description)) + ".json";
  // Written whole, then renamed, so that runs side by side never mix.
  const std::string partial = path + "." + std::to_string(getpid()) + ".part";
  std::ofstream out(partial, std::ios::binary | std::ios::trunc);
  out << description << '\n' << ToJson(result) << '\n';
  out.close();
  if (!out || std::rename(partial.c_str(), path.c_str()) != 0) std::remove(partial.c_str());
}

}  // namespace sim
