// docview-convert as a user runs it: documents between every two
// standards and back, into UTF-8 and ISO-8859-2, the standard guessed,
// its exit statuses and its messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "letters/letter_tables.h"
#include "support/code_pages.h"
#include "tmux_session.h"

namespace {

using terminal_testing::Latin2;
using terminal_testing::RunProgram;
using terminal_testing::TempFolder;

// The order matters: the guessing test indexes this array with the standard's number, from
// docview::LAT up to docview::WIN, so a name out of place would label the wrong bytes.
const char* const kStandardNames[] = {"LAT", "MAZ", "DHN", "CSK", "CFR", "MVX", "WIN"};
// Has all nine Polish small letters (ó, ź, ż, ń, ę, ś, ć, ł, ą) and the capitals Ż, Ó, Ł, Ć and Ź.
// The CR LF must come through each conversion unchanged.
const std::string kPolish = "Pójdźże, kiń tę chmurność w głąb flaszy! ŻÓŁĆ, ŹDŹBŁO.\r\n";

// Goes by way of Latin 2: the UTF-8 text becomes one byte a letter first, which lets
// ConvertLetters swap the letters in place without changing the length.
std::string InStandard(const std::string& utf8, uint8_t standard) {
  std::string text = Latin2(utf8);
  docview::ConvertLetters(text.data(), docview::LetterTables[docview::LAT],
                          docview::LetterTables[standard]);
  return text;
}

// Returns the exit status. The default input is empty, so a run that reads standard input ends at
// once instead of waiting for a terminal. The tests reuse one output string and compare it whole,
// so each run has to replace what the last one left.
int Convert(const std::vector<std::string>& arguments, std::string& output, std::string& errors,
            const std::string& input = "/dev/null") {
  std::vector<std::string> argv = {DOCVIEW_CONVERT_PATH};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return RunProgram(argv, &output, &errors, input);
}

TEST(DocviewConvert, EveryByteGoesFromEachStandardToEachOtherAndBack) {
  const TempFolder folder;
  std::string bytes;
  // The counter is an int because an 8-bit one would wrap to 0 after 255 and never end the loop.
  for (int code = 0; code < 256; ++code) bytes += static_cast<char>(code);
  const std::string all = folder.Write("all.bin", bytes);
  // Pairs of a standard with itself are included, 49 in all. The way back can restore all 256
  // bytes only if no two of them become the same byte on the way there.
  for (const char* from : kStandardNames) {
    for (const char* to : kStandardNames) {
      SCOPED_TRACE(std::string(from) + " to " + to);
      std::string there;
      std::string errors;
      ASSERT_EQ(Convert({"-f", from, "-t", to, all}, there, errors), 0) << errors;
      std::string back;
      ASSERT_EQ(Convert({"-f", to, "-t", from, folder.Write("there.bin", there)}, back, errors), 0);
      EXPECT_EQ(back, bytes);
    }
  }
}

TEST(DocviewConvert, EachStandardFoundAndWrittenInUtf8OrIso) {
  const TempFolder folder;
  std::vector<std::string> files;
  std::string expected;
  // Fills files[0] to files[6] in the order of the standards; the ISO file then becomes files[7]
  // and the UTF-8 one files[8], the indexes used with --guess below.
  for (uint8_t standard = docview::LAT; standard <= docview::WIN; ++standard) {
    files.push_back(folder.Write(std::string(kStandardNames[standard]) + ".txt",
                                 InStandard(kPolish + kPolish, standard)));
    expected += kPolish + kPolish;
  }
  files.push_back(folder.Write("iso.txt", testing_support::ToCodePage(kPolish, "ISO-8859-2")));
  // The opening quote „ has no code in ISO-8859-2, so the conversions below expect a plain \" in
  // its place, while UTF-8 output keeps it.
  files.push_back(folder.Write("utf8.txt", "„" + kPolish));
  expected += kPolish + "„" + kPolish;
  std::string output;
  std::string errors;
  // Each file guessed afresh, all of them one after the other.
  EXPECT_EQ(Convert(files, output, errors), 0) << errors;
  EXPECT_EQ(output, expected);
  EXPECT_EQ(Convert({"-t", "iso-8859-2", "--", files.back()}, output, errors), 0);
  EXPECT_EQ(output, "\"" + testing_support::ToCodePage(kPolish, "ISO-8859-2"));
  EXPECT_EQ(Convert({"-f", "utf-8", "-t", "maz"}, output, errors, files.back()), 0);
  EXPECT_EQ(output, "\"" + InStandard(kPolish, docview::MAZ)) << "standard input";

  // The lone - names standard input, here fed from the UTF-8 file, and is also the name printed in
  // its answer.
  EXPECT_EQ(Convert({"--guess", files[1], files[6], files[7], "-"}, output, errors, files[8]), 0);
  EXPECT_EQ(output, files[1] + ": MAZ\n" + files[6] + ": WIN\n" + files[7] + ": ISO-8859-2\n" +
                        "-: UTF-8\n");

  // Plain pages longer than the detector's sample before the first letter:
  // still UTF-8, from a file and from standard input alike.
  std::string plain;
  // 600 lines of 40 bytes put 24,000 bytes of plain ASCII ahead of the first Polish letter.
  for (int line = 0; line < 600; ++line) plain += "Plain English, as many a manual begins.\n";
  const std::string late = folder.Write("late.txt", plain + kPolish);
  EXPECT_EQ(Convert({"--guess", late}, output, errors), 0);
  EXPECT_EQ(output, late + ": UTF-8\n");
  EXPECT_EQ(Convert({late}, output, errors), 0);
  EXPECT_EQ(output, plain + kPolish);
  EXPECT_EQ(Convert({"-t", "maz"}, output, errors, late), 0);
  EXPECT_EQ(output, plain + InStandard(kPolish, docview::MAZ)) << "standard input";
}

TEST(DocviewConvert, ExitStatusesAndMessages) {
  const TempFolder folder;
  const std::string good = folder.Write("dobry.txt", kPolish);
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string output;
    std::string firstError;  // the first line on standard error
  };
  // Status 1 means one file failed but the good one after it was still written; status 2 means the
  // arguments were refused and nothing was written.
  const Case cases[] = {
      {{"-f", "utf-8", good}, 0, kPolish, ""},
      {{folder.path() + "/brak.txt", good},
       1,
       kPolish,
       "docview-convert: " + folder.path() + "/brak.txt: No such file or directory"},
      {{folder.path(), good}, 1, kPolish, "docview-convert: " + folder.path() + ": Is a directory"},
      {{"-x", good}, 2, "", "docview-convert: nieznana opcja -x"},
      // What the user typed reaches the terminal with its control bytes shown.
      {{"-\x1b[31m", good}, 2, "", "docview-convert: nieznana opcja -\\x1b[31m"},
      {{folder.path() + "/\x1b]0;t\a", good},
       1,
       kPolish,
       "docview-convert: " + folder.path() + "/\\x1b]0;t\\x07: No such file or directory"},
      {{"-f"}, 2, "", "docview-convert: -f: brak nazwy standardu"},
      {{"-t", "auto", good}, 2, "", "docview-convert: -t: auto nie jest standardem wyniku"},
      {{"-f", "koi8-r", good},
       2,
       "",
       "docview-convert: -f: nieznany standard 'koi8-r' (znane: auto, LAT, MAZ, DHN, CSK, CFR, "
       "MVX, "
       "WIN, latin2, cp852, mazovia, dhn, csk, cyfromat, microvex, cp1250, windows-1250, "
       "iso-8859-2, utf-8)"},
  };
  for (const Case& c : cases) {
    std::string output;
    std::string errors;
    EXPECT_EQ(Convert(c.arguments, output, errors), c.status) << c.firstError;
    EXPECT_EQ(output, c.output) << c.firstError;
    // With nothing on standard error, find gives npos and substr the empty string, which matches
    // the empty firstError of the successful case.
    EXPECT_EQ(errors.substr(0, errors.find('\n')), c.firstError);
  }
  // Output that cannot be written.
  std::string output;
  std::string errors;
  // The shell takes the two paths as $0 and $1, so they need no quoting of their own, and exec
  // makes the status the program's. Each write to /dev/full fails with \"No space left on
  // device\".
  EXPECT_EQ(RunProgram({"sh", "-c", "exec \"$0\" \"$1\" > /dev/full", DOCVIEW_CONVERT_PATH, good},
                       &output, &errors),
            1);
  EXPECT_EQ(errors, "docview-convert: stdout: No space left on device\n");
}

TEST(DocviewConvert, HelpAndVersionAsDocviewsAnywhere) {
  std::string output;
  std::string errors;
  // --version wins over the unknown standard before it, which would otherwise end with status 2.
  EXPECT_EQ(Convert({"-f", "koi8", "--version"}, output, errors), 0);
  EXPECT_EQ(output,
            "docview-convert - zamiana standardow polskich liter\nWersja: 1.72.0 Nov 26 1996\n");
  EXPECT_EQ(Convert({"plik.txt", "--help"}, output, errors), 0);
  // Searching backwards from position 0 can match only at the very start, so this checks the
  // prefix and leaves the version open.
  EXPECT_EQ(output.rfind("docview-convert - zamiana standardow polskich liter\nWersja: ", 0), 0u);
  EXPECT_NE(output.find("uzycie: docview-convert [-f Z] [-t NA] [PLIK...]"), std::string::npos);
  EXPECT_NE(output.find("standardy: auto, LAT, MAZ"), std::string::npos);
  EXPECT_EQ(errors, "");
}

}  // namespace
