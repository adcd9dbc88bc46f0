// docview-sim's command line: what each mistake is called, and key files
// only of a regular file of a size a script can have.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "docview-sim/sim.h"
#include "support/harness.h"

namespace {

// The pointers in argv borrow the strings' buffers, so `arguments` has to stay alive through the
// call. The parsed options are dropped; just the verdict and the message come back.
bool ParseArguments(const std::vector<std::string>& arguments, std::string& error) {
  std::vector<const char*> argv;
  argv.reserve(arguments.size());
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  sim::SimOptions options;
  return sim::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options, error);
}

bool Parse(const std::string& keyFile, std::string& error) {
  return ParseArguments({"docview-sim", "--keys-file", keyFile}, error);
}

TEST(SimCommandLine, EachMistakeIsNamedForWhatItIs) {
  struct Case {
    std::vector<std::string> arguments;
    std::string error;  // empty: accepted
  };
  // Ranges and total size are separate checks: 256 rows and 255 columns are each allowed, but make
  // 65280 cells, over 32768. In a key script resize:255x128 is 32640 cells and passes, while
  // 200x200 is 40000 and fails. After "--" a word such as --bogus is no longer taken as an option.
  const std::vector<Case> cases = {
      {{"--rows", "4", "--cols", "40", "--", "--bogus"}, ""},
      {{"--bogus"}, "unknown option --bogus"},
      {{"--rows", "4", "--bogus"}, "unknown option --bogus"},
      {{"--bogus", "4"}, "unknown option --bogus"},
      {{"--rows"}, "option --rows needs a value"},
      {{"--rows", "257"}, "--rows is 2 to 256"},
      {{"--cols", "0"}, "--cols is 1 to 255"},
      {{"--mode", "5"}, "--mode is 3 or 7"},
      {{"--attr", "1G"}, "--attr is two hex digits"},
      {{"--printer-write", "90*0"}, "answer list: bad item '90*0'"},
      {{"--rows", "256", "--cols", "255"},
       "--rows x --cols must fit 64 KiB of video memory (32768 cells)"},
      {{"--standard", "Utf-8"}, ""},
      {{"--standard", "koi8"},
       "--standard is one of auto, LAT, MAZ, DHN, CSK, CFR, MVX, WIN, latin2, cp852, mazovia, "
       "dhn, csk, cyfromat, microvex, cp1250, windows-1250, iso-8859-2, utf-8"},
      {{"--keys", "Down resize:60x15 snap resize:255x128"}, ""},
      {{"--keys", "resize:256x10"},
       "key script: 'resize:256x10' is not resize:COLUMNSxROWS of 1 to 255 columns, 2 to 256 "
       "rows and 32768 cells at most"},
      {{"--keys", "resize:80x1"},
       "key script: 'resize:80x1' is not resize:COLUMNSxROWS of 1 to 255 columns, 2 to 256 "
       "rows and 32768 cells at most"},
      {{"--keys", "resize:200x200"},
       "key script: 'resize:200x200' is not resize:COLUMNSxROWS of 1 to 255 columns, 2 to 256 "
       "rows and 32768 cells at most"},
      {{"--keys", "resize:80x"},
       "key script: 'resize:80x' is not resize:COLUMNSxROWS of 1 to 255 columns, 2 to 256 rows "
       "and 32768 cells at most"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"docview-sim"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    std::string error;
    EXPECT_EQ(ParseArguments(arguments, error), c.error.empty()) << c.error;
    // For an accepted line this also checks that no message was written.
    EXPECT_EQ(error, c.error);
  }
}

// A result that cannot be written says where and why, and fails.
TEST(SimCommandLine, AResultThatCannotBeWrittenIsNamedWithItsReason) {
  // popen reads the command's standard output alone, so 2>&1 is needed to catch a message on
  // standard error.
  const std::string command =
      std::string(DOCVIEW_SIM_PATH) + " --out /nonexistent/result.json -- /v 2>&1";
  std::FILE* run = popen(command.c_str(), "r");
  ASSERT_NE(run, nullptr);
  std::string said;
  // fgets hands over at most 255 characters at a time. The pieces are joined until end of file, so
  // the output has been read in full before pclose waits for the program.
  char chunk[256];
  while (std::fgets(chunk, sizeof chunk, run) != nullptr) said += chunk;
  const int status = pclose(run);
  EXPECT_EQ(said,
            "docview-sim: cannot write the result to /nonexistent/result.json: "
            "No such file or directory\n");
  // pclose gives a wait status, not the exit code: WEXITSTATUS means something only once WIFEXITED
  // has ruled out a death by signal.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
}

TEST(KeyFile, OnlyARegularFileOfAtMostSixteenMebibytes) {
  testing_support::TempFile script("snap Esc", "keys");
  testing_support::TempFile big("", "big");
  // Growing the empty file gives it 16777217 bytes, one over the limit, without writing them.
  ASSERT_EQ(truncate(big.path().c_str(), (16 << 20) + 1), 0);
  struct Case {
    std::string path;
    std::string error;  // empty: accepted
  };
  // /dev/zero never ends, so it has to be turned down for its type, with no attempt to read it to
  // the end. A directory gets the same message, while a missing file gets the system's reason.
  const std::vector<Case> cases = {
      {script.path(), ""},
      {"/dev/zero", "the key file /dev/zero is not a regular file"},
      {script.directory(), "the key file " + script.directory() + " is not a regular file"},
      {big.path(), "the key file " + big.path() + " is larger than 16 MiB"},
      {script.directory() + "/none",
       "cannot read the key file " + script.directory() + "/none: No such file or directory"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(Parse(c.path, error), c.error.empty()) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
  }
}

}  // namespace
