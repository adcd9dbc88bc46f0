// docview's own command line: --standard and DOCVIEW_STANDARD, and file
// names as a Unix user types them.
#include "platform/terminal/command_line.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/emulated/document_files.h"
#include "support/code_pages.h"

namespace terminal {
namespace {

// `words` must outlive the result.
std::vector<const char*> Argv(const std::vector<std::string>& words) {
  // argv[0] is the program's name, so the words under test start at index 1.
  std::vector<const char*> argv = {"docview"};
  for (const std::string& word : words) argv.push_back(word.c_str());
  return argv;
}

TEST(TerminalCommandLine, TheStandardComesFromTheOptionOrTheVariable) {
  struct Case {
    std::vector<std::string> words;
    const char* variable;
    std::vector<std::string> kept;  // after the program's name
    const char* chosen;             // the encoding's name, "auto", "" for none, "error"
  };
  // When --standard is repeated the last one counts, so lat then auto gives auto. An option also
  // overrides a bad variable: with --standard=dhn the unknown koi8 is no error. An empty variable
  // counts as unset, "--" ends the options, and --standardowy.txt merely begins like the option,
  // so it stays a file name. An option with a bad value is still taken out of the kept words.
  const Case cases[] = {
      {{"a.txt"}, nullptr, {"a.txt"}, ""},
      {{"--standard=maz", "a.txt"}, nullptr, {"a.txt"}, "MAZ"},
      {{"a.txt", "--standard", "Utf-8"}, nullptr, {"a.txt"}, "UTF-8"},
      {{"--standard=utf8", "a.txt"}, nullptr, {"a.txt"}, "UTF-8"},
      {{"a.txt"}, "ISO8859-2", {"a.txt"}, "ISO-8859-2"},
      {{"--standard=lat", "--standard=auto", "a.txt"}, nullptr, {"a.txt"}, "auto"},
      {{"a.txt"}, "cp1250", {"a.txt"}, "WIN"},
      {{"--standard=dhn", "a.txt"}, "cp1250", {"a.txt"}, "DHN"},  // the option wins
      {{"--standard=dhn"}, "koi8", {}, "DHN"},
      {{"a.txt"}, "", {"a.txt"}, ""},
      {{"--", "--standard=maz"}, nullptr, {"--", "--standard=maz"}, ""},
      {{"--standardowy.txt"}, nullptr, {"--standardowy.txt"}, ""},
      {{"--standard=koi8", "a.txt"}, nullptr, {"a.txt"}, "error"},
      {{"a.txt", "--standard"}, nullptr, {"a.txt"}, "error"},
      {{"a.txt"}, "koi8", {"a.txt"}, "error"},
  };
  for (const Case& c : cases) {
    const std::vector<const char*> argv = Argv(c.words);
    const StandardOption option =
        TakeStandardOption(static_cast<int>(argv.size()), argv.data(), c.variable);
    const std::string trace = c.words.empty() ? "" : c.words[0] + " " + c.chosen;
    // The program's name is skipped, so `arguments` must hold at least that entry even when no
    // other word is kept.
    std::vector<std::string> kept(option.arguments.begin() + 1, option.arguments.end());
    EXPECT_EQ(kept, c.kept) << trace;
    // The error is asked first, so that a failure is not taken for "no choice", and `choice` is
    // tested before it is dereferenced.
    const std::string chosen = !option.error.empty() ? "error"
                               : !option.choice      ? ""
                               : option.choice->automatic
                                   ? "auto"
                                   : emu::EncodingName(option.choice->encoding);
    EXPECT_EQ(chosen, c.chosen) << trace;
    if (chosen == "error") {
      EXPECT_NE(option.error.find("(znane: auto, LAT,"), std::string::npos) << option.error;
    }
  }
}

TEST(TerminalCommandLine, NamesOfFilesThatExistAndUtf8NamesReachTheProgramAsNames) {
  const std::string polish = "/nonexistent/Źródła żółwia.txt";
  // Not UTF-8: a name written in code page 852 (ą, ę) or cut mid-letter
  // keeps its bytes.
  const std::string dos = "/nonexistent/r_\xA5\xA9.txt";
  // 0xC5 opens a two-byte UTF-8 letter whose second byte is absent, while the \xA5 above is a
  // continuation byte with nothing before it.
  const std::string cut = "/nonexistent/\xC5";
  const std::vector<std::string> words = {"/tmp", "/t8", polish, "-", "/v", dos, cut};
  const std::vector<const char*> argv = Argv(words);
  const ProgramArguments program =
      ArgumentsForProgram(static_cast<int>(argv.size()), argv.data(), "/nonexistent/docview");
  // /tmp exists, so it goes in as /./tmp, which sets it apart from options such as /t8 and /v that
  // pass unchanged. The Polish name is recoded although no such file exists.
  const std::vector<std::string> expected = {
      "docview",    "/./tmp", "/t8", testing_support::Latin2("/nonexistent/Źródła żółwia.txt"),
      "/dev/stdin", "/v",     dos,   cut};
  EXPECT_EQ(program.arguments, expected);
  // This has to be an ASSERT because the lines below index into hostNames. Its two entries lead
  // from the changed names back to what the user typed; the "-" that became /dev/stdin has none.
  ASSERT_EQ(program.hostNames.size(), 2u);
  EXPECT_EQ(program.hostNames[0].programName, "/./tmp");
  EXPECT_EQ(program.hostNames[0].hostPath, "/tmp");
  EXPECT_EQ(program.hostNames[1].programName, expected[3]);
  EXPECT_EQ(program.hostNames[1].hostPath, polish);
  EXPECT_FALSE(program.standardInputAdded);
}

TEST(TerminalCommandLine, ACopyThatCannotBeMadeNamesTheTemporaryDirectory) {
  // With the flag false the text is the plain system reason. With true it names the temporary
  // directory, since the full disk is then the one that takes the copy, not the source of
  // /dev/stdin.
  EXPECT_EQ(OpenFailureReason({"/dev/stdin", ENOENT, false}), std::strerror(ENOENT));
  const std::string reason = OpenFailureReason({"/dev/stdin", ENOSPC, true});
  EXPECT_EQ(reason, "kopia w $TMPDIR (" + std::string(emu::TemporaryDirectory()) +
                        "): " + std::strerror(ENOSPC));
}

}  // namespace
}  // namespace terminal
