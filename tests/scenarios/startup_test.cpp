// Start-up end to end: options, the document source, messages and exit
// statuses, the display and shutdown, each a whole run on the emulated PC.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

using testing_support::BiosCalls;
using testing_support::Options;
using testing_support::RunDocview;
using testing_support::TempFile;

// Compared whole with standard output, so a single changed space, letter or version number fails
// each /v and /? case below.
constexpr const char* kVersionOutput =
    "docview - przegladarka dokumentow\n"
    "Wersja: 1.72.0 Nov 26 1996\n"
    "Parametry: /g -wylacza generator znakow standardu Latin 2\n"
    "           /v -podaje informacje o wersji i parametrach\n"
    "           /? -jak wyzej\n"
    "           /m -uruchamia program w wersji monochromatycznej\n"
    "           /tn   -zmienia dlugosc tabulacji na 'n' znakow (domyslnie 4)\n"
    "           /LPTn -zmienia port drukarki na 'n' (domyslnie 1.)\n";

// The ending is LF, CR, LF, in that order, and is matched byte for byte.
constexpr const char* kNoDocument = "Podaj nazwe pliku wejsciowego.\n\r\n";

// Matches one recorded call by its whole text, written as interrupt and AX in hex. The tests use
// "10:0F00", the BIOS query for the current video mode, as the sign that a run reached the
// display. The list is kept in a local so that both iterators belong to the same vector.
bool Called(const sim::SimResult& result, const std::string& call) {
  const std::vector<std::string> calls = BiosCalls(result);
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

struct ExitCase {
  const char* name;
  // "DIR" likewise stands for the directory that holds the document.
  std::vector<std::string> arguments;  // "DOC" stands for an existing document
  int status;
  std::string output;
  bool screenTaken;  // the run went on to the display and the viewer
};

// Arguments take effect from left to right, and the first one that ends the run decides the
// result: "/v missing.txt" prints the version with status 0, while "missing.txt /v" gives 254 and
// prints nothing.
TEST(Startup, ArgumentsDecideStatusAndOutput) {
  TempFile doc("line\r\n", "a.txt");
  const std::vector<ExitCase> cases = {
      {"/v alone", {"/v"}, 0, kVersionOutput, false},
      {"/? alone", {"/?"}, 0, kVersionOutput, false},
      {"/V in capitals", {"/V"}, 0, kVersionOutput, false},
      {"a file, then /v", {"DOC", "/v"}, 0, kVersionOutput, false},
      {"missing file, then /v", {"missing.txt", "/v"}, 254, "", false},
      {"/v ends before later arguments", {"/v", "missing.txt"}, 0, kVersionOutput, false},
      {"/x is a file name", {"/x"}, 254, "", false},
      {"/gg and -v are file names", {"-v"}, 254, "", false},
      {"/t alone, /tx, /lpt alone are not file names", {"/t", "/tx", "/lpt", "DOC"}, 0, "", true},
      {"options in capitals", {"/LPT2", "/T8", "/M", "/G", "DOC"}, 0, "", true},
      {"/t12abc and /lpt0", {"/t12abc", "/lpt0", "DOC"}, 0, "", true},
      {"a good file after a missing one", {"missing.txt", "DOC"}, 254, "", false},
      {"a directory is not a document", {"DIR"}, 254, "", false},
      {"a device is not a document", {"/dev/zero"}, 254, "", false},
      {"two files", {"DOC", "DOC"}, 0, "", true},
  };
  for (const ExitCase& c : cases) {
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments) {
      // Other arguments pass through unchanged, so missing.txt must not exist in the directory the
      // tests run from.
      arguments.push_back(argument == "DOC"   ? doc.path()
                          : argument == "DIR" ? doc.directory()
                                              : argument);
    }
    const sim::SimResult result = RunDocview(Options(arguments, "Esc"));
    // Must be an ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(result.exitStatus.has_value()) << c.name;
    EXPECT_EQ(*result.exitStatus, c.status) << c.name;
    EXPECT_EQ(result.standardOutput, c.output) << c.name;
    EXPECT_EQ(Called(result, "10:0F00"), c.screenTaken) << c.name;
  }
}

// On a case-sensitive file system a lowered name would not open and the run would end with 254.
// The lower-case form on the status line is checked in TheLastFileNamedIsShownByItsName.
TEST(Startup, FileNamesOpenAsTypedButShowInLowerCase) {
  TempFile doc("x\r\n", "README.TXT");
  const sim::SimResult result = RunDocview(Options({doc.path()}, "Esc"));
  EXPECT_EQ(result.exitStatus, 0) << "a Unix name is opened with its own case";
}

// With no file argument the program looks for a document at the end of its own executable. Finding
// none is not an error: it prints the prompt and ends with 0.
TEST(Startup, ExecutableWithoutDocumentAsksForAFileName) {
  // docview-sim's own file is an ELF image with nothing after it.
  const sim::SimResult result = RunDocview(Options({}, "Esc"));
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardOutput, kNoDocument);
  EXPECT_FALSE(Called(result, "10:0F00")) << "the screen is not touched";
}

// Unlike an executable that merely holds no document, one that cannot be opened gives 254 and no
// message.
TEST(Startup, OwnExecutableThatCannotBeOpened) {
  sim::SimOptions options = Options({}, "Esc");
  options.executablePath = "/nonexistent/docview";
  const sim::SimResult result = RunDocview(options);
  EXPECT_EQ(result.exitStatus, 254);
  EXPECT_EQ(result.standardOutput, "");
}

// Low byte first, so Le16(100) is 64h 00h; bits above the sixteenth are dropped. The braces build
// the string from two chars, so a zero byte counts towards its length.
std::string Le16(uint32_t v) {
  return {char(v & 255), char(v >> 8 & 255)};
}

// The header is 2 + 2 + 2 bytes and the filler 1530, which makes 1536, or 3 pages of 512. Its
// fields say that the last page uses 100 bytes, so the image proper ends at 2 * 512 + 100 = 1124.
TEST(Startup, DocumentAfterADosImage) {
  // A 3-page image (the last page partial): the document starts at 1536.
  std::string exe = "MZ" + Le16(100) + Le16(3) + std::string(1530, '\0') + "tekst\r\n";
  TempFile withDocument(exe, "viewer.exe");
  sim::SimOptions options = Options({}, "Esc");
  options.executablePath = withDocument.path();
  sim::SimResult result = RunDocview(options);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_TRUE(Called(result, "10:0F00")) << "the document was found and shown";

  // Nothing follows the third page here, though 412 bytes follow offset 1124. A start computed
  // from the exact image size would take those for a document, and the prompt would not appear.
  TempFile imageOnly(exe.substr(0, 1536), "bare.exe");
  options.executablePath = imageOnly.path();
  result = RunDocview(options);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardOutput, kNoDocument);
}

TEST(Startup, DocumentAfterAnElfImage) {
  const std::string viewer = testing_support::ReadFile(DOCVIEW_SIM_PATH);
  // An empty read would leave a file with no ELF image in front of the text, and the test would
  // prove nothing.
  ASSERT_FALSE(viewer.empty());
  // Pads to the next multiple of 512: a size of 1000 gets 24 bytes. The outer remainder turns 512
  // into 0 when the size is already a multiple.
  std::string shipped = viewer + std::string((512 - viewer.size() % 512) % 512, '\0') + "tekst\r\n";
  TempFile copy(shipped, "shipped");
  sim::SimOptions options = Options({}, "Esc");
  options.executablePath = copy.path();
  const sim::SimResult result = RunDocview(options);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_TRUE(Called(result, "10:0F00"));
}

struct DisplayCase {
  const char* name;
  uint8_t mode;
  uint16_t charHeight;
  bool fontServices;
  std::vector<std::string> arguments;
  // The full list in order, so an extra, missing or moved call fails the case.
  std::vector<std::string> calls;
  emu::FontSet fontAfterwards;  // the built-in font stays loaded after the end
};

TEST(Startup, DisplayDecidesTheFontStep) {
  TempFile doc("a\r\n");
  // The first 1130h call asks for the character height, which decides whether 1110h loads the
  // font; the second is the row query. Monochrome skips the height and keeps just the row query.
  const std::vector<std::string> font = {"10:1130", "10:1110", "10:1130", "10:0F00"};
  const std::vector<std::string> noFont = {"10:1130", "10:1130", "10:0F00"};
  const std::vector<std::string> rowsOnly = {"10:1130", "10:0F00"};
  // name, mode, height, font services, arguments, BIOS calls, font afterwards
  // clang-format off
  const std::vector<DisplayCase> cases = {
      {"VGA, 16 lines",                       3, 16, true,  {},           font,     emu::FontSet::BuiltIn},
      {"EGA, 14 lines",                       3, 14, true,  {},           font,     emu::FontSet::BuiltIn},
      {"8 lines",                             3, 8,  true,  {},           font,     emu::FontSet::BuiltIn},
      {"other height: no font",               3, 12, true,  {},           noFont,   emu::FontSet::Rom},
      {"/g still asks for the height",        3, 16, true,  {"/g"},       noFont,   emu::FontSet::Rom},
      {"monochrome: only the row query",      7, 14, true,  {},           rowsOnly, emu::FontSet::Rom},
      {"monochrome ignores /g and /m",        7, 14, true,  {"/m", "/g"}, rowsOnly, emu::FontSet::Rom},
      {"no font services: height 0, no font", 3, 16, false, {},           noFont,   emu::FontSet::Rom},
  };
  // clang-format on
  for (const DisplayCase& c : cases) {
    // Copied because the case is const and the document path has to follow the options.
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back(doc.path());
    sim::SimOptions options = Options(arguments, "Esc");
    options.adapter.mode = c.mode;
    options.adapter.charHeight = c.charHeight;
    options.adapter.fontServices = c.fontServices;
    const sim::SimResult result = RunDocview(options);
    EXPECT_EQ(result.exitStatus, 0) << c.name;
    EXPECT_EQ(BiosCalls(result), c.calls) << c.name;
    EXPECT_EQ(result.final.fontSet, c.fontAfterwards) << c.name;
    EXPECT_EQ(result.final.fontHeight, c.charHeight) << c.name << ": the geometry does not change";
  }
}

TEST(Startup, ShutdownClearsTheScreenInTheStartingAttribute) {
  TempFile doc("a\r\nb\r\n");
  // Two different attributes, so a clear with a fixed 07h would fail on the second pass.
  for (const uint8_t attribute : {uint8_t{0x07}, uint8_t{0x1F}}) {
    sim::SimOptions options = Options({doc.path()}, "Esc");
    options.attribute = attribute;
    const sim::SimResult result = RunDocview(options);
    const sim::Screen& screen = result.final;
    for (size_t cell = 0; cell < screen.characters.size(); ++cell) {
      ASSERT_EQ(screen.characters[cell], ' ') << cell;
      ASSERT_EQ(screen.attributes[cell], attribute) << cell;
    }
    EXPECT_EQ(screen.cursorShape, pc::CursorShape::Underline);
  }
}

TEST(Startup, RunsOutOfMemoryAtEachStep) {
  // 1000 lines: the index takes 4004 bytes, each pass's work buffer 2048.
  std::string text;
  // 999 line breaks make 1000 lines, as the empty text after the last break counts as one.
  for (int i = 0; i < 999; ++i) text += "wiersz\r\n";
  TempFile doc(text);
  // Each of the first three limits is one byte short of a step: 2048 for counting, 4004 for the
  // index, 4004 + 2048 = 6052 for building. Memory is limited by what is held at once, so the
  // counting buffer is not added to the later steps. At 6052 the index is built, but the 2048
  // bytes then left are less than the 2944 of the page buffer.
  const struct {
    uint32_t memory;
    bool screenTaken;
    std::string output;
  } cases[] = {
      {2047, false, "Brak pamieci !\n"},  // counting
      {4003, false, "Brak pamieci !\n"},  // the index
      {6051, false, "Brak pamieci !\n"},  // building, beside the index
      {6052, true, "Brak pamieci !\n"},   // the viewer's page buffer, after shutdown
      {4004 + 2944, true, ""},
  };
  for (const auto& c : cases) {
    sim::SimOptions options = Options({doc.path()}, "Esc");
    options.memoryLimitBytes = c.memory;
    const sim::SimResult result = RunDocview(options);
    // Running out of memory still ends with status 0; only the message tells it from a normal run.
    EXPECT_EQ(result.exitStatus, 0) << c.memory;
    EXPECT_EQ(result.standardOutput, c.output) << c.memory;
    EXPECT_EQ(Called(result, "10:0F00"), c.screenTaken) << c.memory;
  }
}

}  // namespace
