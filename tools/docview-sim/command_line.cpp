// docview-sim's own options.
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "docview-sim/sim.h"
#include "platform/emulated/standard_names.h"
#include "platform/pc_facts.h"

namespace sim {

namespace {

// The text has to be a number right to its end: "25" passes, while "25x" leaves `end` on the x and
// fails. A number too long for a long comes back from strtol as LONG_MAX or LONG_MIN, which the
// callers' ranges exclude. `value` is overwritten even when the answer is false.
bool ParseNumber(const std::string& text, long low, long high, long& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtol(text.c_str(), &end, 10);
  return *end == '\0' && value >= low && value <= high;
}

// One or two characters are taken, without a 0x prefix: "90" gives 0x90, and "100" is turned down
// before any conversion.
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
  // stat follows symbolic links, so a link to a regular file is accepted.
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
  // An empty file inserts nothing and sets the fail bit of `buffer`; that bit is not consulted, so
  // the result is an empty script and not an error.
  buffer << in.rdbuf();
  // Measured again on what was really read, because a file may grow after stat, and some, such as
  // those under /proc, report a size of zero.
  if (buffer.str().size() > static_cast<size_t>(kMostKeyFileBytes)) {
    error = "the key file " + path + " is larger than 16 MiB";
    return false;
  }
  contents = buffer.str();
  return true;
}

}  // namespace

// Expands a list of hex bytes, each with an optional decimal repeat count: "90*3,08" becomes the
// four answers 90 90 90 08. The limit of 1000000 holds for one item, not for the whole list. After
// a failure `answers` keeps the items before the bad one.
bool ParseAnswerList(const std::string& list, std::vector<uint8_t>& answers, std::string& error) {
  answers.clear();
  std::stringstream items(list);
  std::string item;
  // getline yields no item after a final comma, so "90," equals "90"; the empty item inside
  // "90,,08" does come through, and ParseHex refuses it.
  while (std::getline(items, item, ',')) {
    const size_t star = item.find('*');
    unsigned value = 0;
    long repeat = 1;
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

namespace {

// One option that takes a value: what it sets, false with `error` when the
// value is wrong.
using ValueSetter = bool (*)(const std::string& value, SimOptions& options, std::string& error);

// Callers pass a local long and copy it into the narrower option field only after success, so a
// refused value never reaches the options. `complaint` states the range in words and has to be
// kept in step with `low` and `high`.
bool SetNumber(const std::string& value, long low, long high, const char* complaint, long& number,
               std::string& error) {
  if (ParseNumber(value, low, high, number)) return true;
  error = complaint;
  return false;
}

bool SetMode(const std::string& value, SimOptions& options, std::string& error) {
  // Compared as text, so "03" is refused and the subtraction below works on exactly one digit.
  if (value != "3" && value != "7") {
    error = "--mode is 3 or 7";
    return false;
  }
  options.adapter.mode = static_cast<uint8_t>(value[0] - '0');
  return true;
}

bool SetRows(const std::string& value, SimOptions& options, std::string& error) {
  long rows = 0;
  if (!SetNumber(value, 2, pc::kMostTextRows, "--rows is 2 to 256", rows, error)) return false;
  options.adapter.rows = static_cast<uint16_t>(rows);
  return true;
}

bool SetColumns(const std::string& value, SimOptions& options, std::string& error) {
  long columns = 0;
  if (!SetNumber(value, 1, pc::kMostTextColumns, "--cols is 1 to 255", columns, error)) {
    return false;
  }
  options.adapter.columns = static_cast<uint16_t>(columns);
  return true;
}

bool SetCharHeight(const std::string& value, SimOptions& options, std::string& error) {
  long height = 0;
  if (!SetNumber(value, 1, 32, "--char-height is 1 to 32", height, error)) return false;
  options.adapter.charHeight = static_cast<uint16_t>(height);
  return true;
}

bool SetExecutable(const std::string& value, SimOptions& options, std::string& /*error*/) {
  options.executablePath = value;
  return true;
}

bool SetAttribute(const std::string& value, SimOptions& options, std::string& error) {
  unsigned attribute = 0;
  if (!ParseHex(value, attribute)) {
    error = "--attr is two hex digits";
    return false;
  }
  options.attribute = static_cast<uint8_t>(attribute);
  return true;
}

// Stored unchecked: ParseCommandLine checks the script once all options are read. --keys and
// --keys-file fill the same field, so the later one on the command line wins.
bool SetKeys(const std::string& value, SimOptions& options, std::string& /*error*/) {
  options.keys = value;
  return true;
}

bool SetKeyFile(const std::string& value, SimOptions& options, std::string& error) {
  return ReadKeyFile(value, options.keys, error);
}

bool SetPrinterStatus(const std::string& value, SimOptions& options, std::string& error) {
  // The expanded answers are thrown away; parsing serves only to refuse a bad list early, and the
  // option keeps the text as it was typed.
  std::vector<uint8_t> answers;
  if (!ParseAnswerList(value, answers, error)) return false;
  options.printerStatus = value;
  return true;
}

bool SetPrinterWrite(const std::string& value, SimOptions& options, std::string& error) {
  std::vector<uint8_t> answers;
  if (!ParseAnswerList(value, answers, error)) return false;
  options.printerWrite = value;
  return true;
}

bool SetMemory(const std::string& value, SimOptions& options, std::string& error) {
  long bytes = 0;
  if (!SetNumber(value, 0, 1 << 20, "--memory is 0 to 1048576 bytes", bytes, error)) return false;
  options.memoryLimitBytes = static_cast<uint32_t>(bytes);
  return true;
}

bool SetStandard(const std::string& value, SimOptions& options, std::string& error) {
  emu::StandardChoice choice;
  // `documentStandard` is filled only by a name that parses; without the option it stays empty,
  // which is a different state from any choice.
  if (!emu::ParseStandardName(value.c_str(), choice)) {
    error = std::string("--standard is one of ") + emu::kStandardNames;
    return false;
  }
  options.documentStandard = choice;
  return true;
}

bool SetPngPrefix(const std::string& value, SimOptions& options, std::string& /*error*/) {
  options.pngPrefix = value;
  return true;
}

bool SetOutPath(const std::string& value, SimOptions& options, std::string& /*error*/) {
  options.outPath = value;
  return true;
}

struct ValueOption {
  const char* name;
  ValueSetter set;
};

// A new option with a value needs a setter and a row here, and a line in the usage text of
// main.cpp. --no-font-services is absent because it takes no value.
constexpr ValueOption kValueOptions[] = {
    {"--mode", SetMode},
    {"--rows", SetRows},
    {"--cols", SetColumns},
    {"--char-height", SetCharHeight},
    {"--exe", SetExecutable},
    {"--attr", SetAttribute},
    {"--keys", SetKeys},
    {"--keys-file", SetKeyFile},
    {"--printer-status", SetPrinterStatus},
    {"--printer-write", SetPrinterWrite},
    {"--memory", SetMemory},
    {"--standard", SetStandard},
    {"--png", SetPngPrefix},
    {"--out", SetOutPath},
};

// The pointer leads into the constant table, so it stays valid for the whole run; null means the
// name is unknown.
const ValueOption* FindValueOption(const std::string& name) {
  for (const ValueOption& option : kValueOptions) {
    if (name == option.name) return &option;
  }
  return nullptr;
}

}  // namespace

// Applies options from left to right, so a repeated one overrides the earlier. `options` is
// changed along the way and may be partly filled when the result is false.
bool ParseCommandLine(int argc, const char* const* argv, SimOptions& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--") {
      // Everything after "--" belongs to the emulated program, even words that look like options
      // of this one.
      for (++i; i < argc; ++i) options.programArguments.emplace_back(argv[i]);
      break;
    }
    if (option == "--no-font-services") {
      options.adapter.fontServices = false;
      continue;
    }
    const ValueOption* known = FindValueOption(option);
    if (known == nullptr) {
      error = "unknown option " + option;
      return false;
    }
    // Only the presence of a next word is tested, not its look: in "--keys --mode", the script is
    // "--mode".
    if (i + 1 >= argc) {
      error = "option " + option + " needs a value";
      return false;
    }
    if (!known->set(argv[++i], options, error)) return false;
  }
  // Tested after the loop because --rows and --cols come in either order and each may be in range
  // while the product is not: 256 x 255 cells at 2 bytes are 130560 bytes, whereas 256 x 128 take
  // exactly 65536.
  if (uint32_t{options.adapter.rows} * options.adapter.columns * 2 > pc::kTextMemoryBytes) {
    error = "--rows x --cols must fit 64 KiB of video memory (32768 cells)";
    return false;
  }
  return CheckKeyScript(options.keys, error);
}

}  // namespace sim
