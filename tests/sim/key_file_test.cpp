// docview-sim's key files: only a regular file of a size a script can have.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "docview-sim/sim.h"
#include "support/harness.h"

namespace {

// Parses a command line holding just the key file option and returns the parser's verdict; the
// parsed options are dropped, since the tests look only at acceptance and the message.
bool Parse(const std::string& keyFile, std::string& error) {
  const std::vector<std::string> arguments = {"docview-sim", "--keys-file", keyFile};
  std::vector<const char*> argv;
  argv.reserve(arguments.size());
  // The pointers borrow from the strings in `arguments`, which must stay alive and unchanged until
  // the parser returns.
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  sim::SimOptions options;
  return sim::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options, error);
}

TEST(KeyFile, OnlyARegularFileOfAtMostSixteenMebibytes) {
  testing_support::TempFile script("snap Esc", "keys");
  testing_support::TempFile big("", "big");
  // Extends the empty file to 16777217 bytes, one more than 16 MiB, without writing that much
  // data.
  ASSERT_EQ(truncate(big.path().c_str(), (16 << 20) + 1), 0);
  struct Case {
    std::string path;
    std::string error;  // empty: accepted
  };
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
    // An empty expected message means success, so the result and the message are checked against
    // the same field.
    EXPECT_EQ(Parse(c.path, error), c.error.empty()) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
  }
}

}  // namespace
