// docview-sim's own options.
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "docview-sim/sim.h"

namespace sim {

namespace {

// The text must be used up to its terminating NUL, so 12x fails. A number too big for long comes
// back from strtol as the limit of long, which the bounds then reject. The value is written even
// when the result is false, so callers use it only after true.
bool ParseNumber(const std::string& text, long low, long high, long& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtol(text.c_str(), &end, 10);
  return *end == '\0' && value >= low && value <= high;
}

// At most two characters, read in base 16: 9 gives 9 and 1F gives 31. Like ParseNumber, it stores
// into value before it knows whether the text was good.
bool ParseHex(const std::string& text, unsigned& value) {
  if (text.empty() || text.size() > 2) return false;
  char* end = nullptr;
  value = static_cast<unsigned>(std::strtoul(text.c_str(), &end, 16));
  return *end == '\0';
}

// A key script is text of a person's making: anything larger is a mistake.
constexpr off_t kMostKeyFileBytes = 16 << 20;

// The whole of a regular file of at most kMostKeyFileBytes; false with
// `error` saying why not. Looked at before opening, so that a FIFO or a
// device is never read.
bool ReadKeyFile(const std::string& path, std::string& contents, std::string& error) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    error = "cannot read the key file " + path + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    error = "the key file " + path + " is not a regular file";
    return false;
  }
  if (info.st_size > kMostKeyFileBytes) {
    error = "the key file " + path + " is larger than 16 MiB";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the key file " + path + ": " + std::strerror(errno);
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  // Checked again on the bytes really read, because the file can grow after stat has looked at it.
  if (buffer.str().size() > static_cast<size_t>(kMostKeyFileBytes)) {
    error = "the key file " + path + " is larger than 16 MiB";
    return false;
  }
  contents = buffer.str();
  return true;
}

}  // namespace

// Expands a list such as 90*3,08 into 90, 90, 90, 08. Whatever the vector held is dropped first;
// after a bad item it keeps the answers that came before it.
bool ParseAnswerList(const std::string& list, std::vector<uint8_t>& answers, std::string& error) {
  answers.clear();
  std::stringstream items(list);
  std::string item;
  while (std::getline(items, item, ',')) {
    const size_t star = item.find('*');
    unsigned value = 0;
    long repeat = 1;
    // Without a star, find gives npos, so substr takes the whole item and repeat keeps its 1. An
    // empty item, as between the commas of 90,,08, fails in ParseHex.
    if (!ParseHex(item.substr(0, star), value) ||
        (star != std::string::npos && !ParseNumber(item.substr(star + 1), 1, 1000000, repeat))) {
      error = "answer list: bad item '" + item + "'";
      return false;
    }
    answers.insert(answers.end(), static_cast<size_t>(repeat), static_cast<uint8_t>(value));
  }
  if (answers.empty()) {
    error = "answer list: empty";
    return false;
  }
  return true;
}

// Options are taken from left to right and stored at once, so those before a bad one remain in
// options when this returns false.
bool ParseCommandLine(int argc, const char* const* argv, SimOptions& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--") {
      for (++i; i < argc; ++i) options.programArguments.emplace_back(argv[i]);
      break;
    }
    // Handled before the check for a following value, since this option takes none and may stand
    // last.
    if (option == "--no-font-services") {
      options.adapter.fontServices = false;
      continue;
    }
    if (i + 1 >= argc) {
      error = "option " + option + " needs a value";
      return false;
    }
    const std::string value = argv[++i];
    long number = 0;
    unsigned hex = 0;
    if (option == "--mode") {
      if (value != "3" && value != "7") {
        error = "--mode is 3 or 7";
        return false;
      }
      options.adapter.mode = static_cast<uint8_t>(value[0] - '0');
    } else if (option == "--rows") {
      if (!ParseNumber(value, 2, 256, number)) {
        error = "--rows is 2 to 256";
        return false;
      }
      options.adapter.rows = static_cast<uint16_t>(number);
    } else if (option == "--cols") {
      if (!ParseNumber(value, 1, 255, number)) {
        error = "--cols is 1 to 255";
        return false;
      }
      options.adapter.columns = static_cast<uint16_t>(number);
    } else if (option == "--char-height") {
      if (!ParseNumber(value, 1, 32, number)) {
        error = "--char-height is 1 to 32";
        return false;
      }
      options.adapter.charHeight = static_cast<uint16_t>(number);
    } else if (option == "--exe") {
      options.executablePath = value;
    } else if (option == "--attr") {
      if (!ParseHex(value, hex)) {
        error = "--attr is two hex digits";
        return false;
      }
      options.attribute = static_cast<uint8_t>(hex);
    } else if (option == "--keys") {
      // Shares its field with --keys-file, so the later of the two on the command line gives the
      // script.
      options.keys = value;
    } else if (option == "--keys-file") {
      if (!ReadKeyFile(value, options.keys, error)) return false;
    } else if (option == "--printer-status" || option == "--printer-write") {
      std::vector<uint8_t> answers;
      // Expanded here only to check it: the option keeps the text, and RunSimulation expands that
      // again.
      if (!ParseAnswerList(value, answers, error)) return false;
      (option == "--printer-status" ? options.printerStatus : options.printerWrite) = value;
    } else if (option == "--memory") {
      if (!ParseNumber(value, 0, 1 << 20, number)) {
        error = "--memory is 0 to 1048576 bytes";
        return false;
      }
      options.memoryLimitBytes = static_cast<uint32_t>(number);
    } else if (option == "--png") {
      options.pngPrefix = value;
    } else if (option == "--out") {
      options.outPath = value;
    } else {
      error = "unknown option " + option;
      return false;
    }
  }
  // Waits until the loop is over because rows and columns come in either order, and each can be in
  // range while the pair is not: 200 x 200 cells of 2 bytes are 80000 bytes, over 65536.
  if (uint32_t{options.adapter.rows} * options.adapter.columns * 2 > 0x10000) {
    error = "--rows x --cols must fit 64 KiB of video memory (32768 cells)";
    return false;
  }
  // Checks the script that is left in force, so a mistake in it is reported before the program
  // runs.
  return CheckKeyScript(options.keys, error);
}

}  // namespace sim
