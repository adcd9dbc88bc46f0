// Bad input, one row a case: what docview does with files that are not
// documents, extreme documents, files that change while they are shown, and
// screens too small or too large for its dialogs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/startup.h"
#include "platform/emulated/standard_names.h"
#include "support/harness.h"
#include "support/machine_fixture.h"

namespace {

using testing_support::Options;
using testing_support::Row;
using testing_support::RunDocview;
using testing_support::TempFile;

// `contents` fills a temp file, `document` turns that file into the argument, and docview runs on
// it with `keys`; the other members but `standard` are what to expect. Those with defaults come
// last, so that a row can leave them out.
struct InputCase {
  const char* name;
  std::function<std::string(const TempFile&)> document;  // the argument to give
  std::string contents;                                  // of the temp file
  std::string keys;
  int status;
  // With "-" the run must leave no snap at all, and `statusRow` and `shown` are not looked at.
  std::string firstRow;            // row 0 of the last snap ("-" when nothing is shown)
  std::string statusRow;           // what the status row starts with
  std::string shown = {};          // a text a row of some snap holds
  const char* standard = nullptr;  // --standard, when given
};

std::string ThePath(const TempFile& file) {
  return file.path();
}

// A sparse file of two lines, then zero bytes past the 4 GiB mark, then a
// line there that 32-bit offsets cannot reach.
std::string PastFourGibibytes(const TempFile& file) {
  std::string path = file.directory() + "/big.txt";
  testing_support::WriteFile(path, "first\r\nsecond\r\n");
  // Makes the file longer without writing: 4294967296 + 100 bytes, which read as zeros after the
  // 15 bytes of text. The shift is done in off_t because 1 << 32 does not fit a 32-bit int.
  if (truncate(path.c_str(), (off_t{1} << 32) + 100) != 0) return path;
  // Append mode puts the line at the new end, offset 4294967396; mode "wb" would empty the file
  // first.
  std::FILE* end = std::fopen(path.c_str(), "ab");
  if (end != nullptr) {
    std::fputs("after the mark\r\n", end);
    std::fclose(end);
  }
  return path;
}

std::string Numbered(int count) {
  return testing_support::Lines(count, testing_support::LastLine::Ended, "w");
}

TEST(BadInput, Catalogue) {
  // The page has 24 text rows above the status row, so after End a document cut at 12000 lines
  // starts at 12000 - 24, "w11976". In the last row C5 BC is read as ż, while the stray C5, the
  // overlong C0 AF and the unfinished E2 80 each show as the screen's characters for those codes.
  const std::vector<InputCase> cases = {
      {"a directory", [](const TempFile& f) { return f.directory(); }, "", "Esc", 254, "-", ""},
      {"/dev/zero", [](const TempFile&) { return std::string("/dev/zero"); }, "", "Esc", 254, "-",
       ""},
      {"a FIFO",
       [](const TempFile& f) {
         std::string fifo = f.directory() + "/fifo";
         // Nothing opens the other end, so an ordinary blocking open for reading would wait
         // forever instead of ending with status 254.
         mkfifo(fifo.c_str(), 0600);
         return fifo;
       },
       "", "Esc", 254, "-", ""},
      {"a missing file", [](const TempFile& f) { return f.directory() + "/nie-ma.txt"; }, "", "Esc",
       254, "-", ""},
      {"an empty file", ThePath, "", "snap Esc", 0, "", " 100% tekstu."},
      {"one byte", ThePath, "x", "snap Esc", 0, "x", " 100% tekstu."},
      {"1 MB of zero bytes: one line of blanks", ThePath, std::string(1 << 20, '\0'),
       "End snap Esc", 0, "", " 100% tekstu."},
      {"a 20 MB line without a line feed", ThePath, std::string(20 << 20, 'L'),
       "End F7 \"zzz\" Enter snap Esc", 0, std::string(80, 'L'), " 100% tekstu."},
      {"200,000 lines: the first 12000", ThePath, Numbered(200000), "End snap Esc", 0, "w11976",
       " 100% tekstu."},
      {"CR-only line ends: one line", ThePath, "jeden\rdwa\rtrzy\r", "snap Esc", 0,
       "jeden\u266Adwa\u266Atrzy\u266A", " 100% tekstu."},
      {"terminal escape sequences show as pictures", ThePath, "\x1B[31mred\x1B]0;title\x07\x1B[2J",
       "snap Esc", 0, "\u2190[31mred\u2190]0;title\u2022\u2190[2J", " 100% tekstu."},
      {"200,000 lines: the cut notice", ThePath, Numbered(200000), "snap Esc Esc", 0, "w0",
       "   0% tekstu.", "Dokument ma wi\u0119cej ni\u017C 12000 linii"},
      {"past 4 GiB: the lines before it, and the cut notice naming the limit", PastFourGibibytes,
       "", "snap End snap Esc", 0, "first", " 100% tekstu.",
       "Dokument ma wi\u0119cej ni\u017C 4 GiB; wida\u0107 tylko jego pierwsze 4 GiB."},
      {"200,000 UTF-8 lines: the first 12000 of the converted copy",
       ThePath,
       Numbered(200000),
       "End snap Esc",
       0,
       "w11976",
       " 100% tekstu.",
       {},
       "utf-8"},
      {"bytes that are not UTF-8 keep their bytes",
       ThePath,
       "\xC5\xBC\xC5 \xC0\xAF\xE2\x80",
       "snap Esc",
       0,
       "\u017C\u253C \u2514\u00BB\u0393\u00C7",
       " 100% tekstu.",
       {},
       "utf-8"},
  };
  for (const InputCase& c : cases) {
    TempFile file(c.contents);
    sim::SimOptions options = Options({c.document(file)}, c.keys);
    emu::StandardChoice choice;
    if (c.standard != nullptr && emu::ParseStandardName(c.standard, choice)) {
      options.documentStandard = choice;
    }
    const sim::SimResult result = RunDocview(options);
    ASSERT_TRUE(result.exitStatus.has_value()) << c.name;
    EXPECT_EQ(*result.exitStatus, c.status) << c.name;
    EXPECT_EQ(result.standardOutput, "") << c.name;
    EXPECT_EQ(result.offscreenWrites, 0u) << c.name;
    // Has to come before back() below, which is undefined on an empty vector.
    if (c.firstRow == "-") {
      EXPECT_TRUE(result.screens.empty()) << c.name;
      continue;
    }
    ASSERT_FALSE(result.screens.empty()) << c.name;
    const sim::Screen& screen = result.screens.back();
    EXPECT_EQ(Row(screen, 0), c.firstRow) << c.name;
    EXPECT_EQ(screen.TextRow(24).substr(0, c.statusRow.size()), c.statusRow) << c.name;
    if (c.shown.empty()) continue;
    bool found = false;
    // Goes through the earlier snaps too, since a later key may have closed a notice by the time
    // of the last one.
    for (const sim::Screen& snap : result.screens) {
      for (uint16_t row = 0; row < 25; ++row) {
        found = found || Row(snap, row).find(c.shown) != std::string::npos;
      }
    }
    EXPECT_TRUE(found) << c.name << ": " << c.shown;
  }
}

struct GeometryCase {
  uint16_t columns;
  uint16_t rows;
};

TEST(BadInput, DialogsOnSmallAndLargeScreens) {
  const GeometryCase geometries[] = {{10, 3}, {40, 25}, {255, 100}, {1, 2}};
  const char* const scripts[] = {
      "F1 snap Esc Esc",                           // help popup
      "F5 snap Esc Esc",                           // printer dialog
      "F5 0x39 snap Esc Esc",                      // printing message, stopped
      "F7 snap \"wiersz\" Enter snap F7 Esc Esc",  // search dialog, a hit, not found
  };
  // "wiersz" stands only in the 301st line, the numbered ones being "w0" to "w299", so the search
  // has a single hit to find.
  TempFile doc(Numbered(300) + "wiersz 300\r\n");
  for (const GeometryCase& g : geometries) {
    for (const char* keys : scripts) {
      sim::SimOptions options = Options({doc.path()}, keys);
      options.adapter.columns = g.columns;
      options.adapter.rows = g.rows;
      const sim::SimResult result = RunDocview(options);
      const std::string name =
          std::to_string(g.columns) + "x" + std::to_string(g.rows) + " " + keys;
      EXPECT_EQ(result.offscreenWrites, 0u) << name;
      // An optional without a value is unequal to 0, so a run that gave no exit status fails here
      // as well.
      EXPECT_EQ(result.exitStatus, 0) << name;
      EXPECT_FALSE(result.screens.empty()) << name;
    }
  }
}

// Changes the document after start-up, at a chosen key, and records screens.
class ChangingFrontend : public testing_support::QuietFrontend {
 public:
  ChangingFrontend(std::vector<emu::KeyStroke> keys, size_t changeAt, std::function<void()> change)
      : keys_(std::move(keys)), changeAt_(changeAt), change_(std::move(change)) {}
  // Set after construction, because the machine takes the frontend in its own constructor. It must
  // be set before the first key is read, as TopRow dereferences it.
  emu::Machine* machine = nullptr;
  // Entry n is the top row just before key n is handed over, so it shows what key n - 1 led to.
  std::vector<std::string> topRows;

  bool NextKey(emu::KeyStroke& key, bool wait) override {
    topRows.push_back(TopRow());
    // Comes after the row is recorded, so that entry still shows the old file. The change runs
    // once as long as `changeAt_` is below the number of keys; `next_` stops there, and an equal
    // value would run it again at each later call.
    if (next_ == changeAt_) change_();
    // Past the script the base class answers. Such a call has already added its row, which is how
    // the effect of the last scripted key gets recorded.
    if (next_ >= keys_.size()) return QuietFrontend::NextKey(key, wait);
    key = keys_[next_++];
    return true;
  }

 private:
  // Drops trailing blanks, so a blank row compares equal to "".
  std::string TopRow() const {
    std::string row;
    for (uint16_t column = 0; column < machine->adapter.columns; ++column) {
      row += static_cast<char>(emu::CellCharacter(*machine, 0, column));
    }
    while (!row.empty() && row.back() == ' ') row.pop_back();
    return row;
  }
  std::vector<emu::KeyStroke> keys_;
  size_t next_ = 0;
  size_t changeAt_;
  std::function<void()> change_;
};

// Runs docview on `contents`, applies `change` to the file when the first
// key is read, and returns the top row seen at each key read.
std::vector<std::string> ViewWhileChanging(const std::string& contents,
                                           const std::function<void(const std::string&)>& change,
                                           std::vector<emu::KeyStroke> keys) {
  TempFile file(contents);
  ChangingFrontend frontend(std::move(keys), 0, [&] { change(file.path()); });
  emu::Machine machine({}, frontend);
  frontend.machine = &machine;
  machine.executablePath = "/proc/self/exe";
  // The machine is a local, so the pointer is cleared again after the run and does not outlive it.
  emu::SetCurrentMachine(&machine);
  const char* argv[] = {"docview", file.path().c_str()};
  // EXPECT and not ASSERT, which returns without a value and so cannot be used in a function that
  // returns one.
  EXPECT_EQ(docview::DocviewMain(2, argv), 0);
  emu::SetCurrentMachine(nullptr);
  EXPECT_EQ(machine.offscreenWrites, 0u);
  return frontend.topRows;
}

// The first member is the character, the second the scan code. End, Home and F7 have 0 for a
// character, Enter has both, and the test below types a letter as {'k', 0}.
const emu::KeyStroke kEnd{0, pc::scan::kEnd};
const emu::KeyStroke kHome{0, pc::scan::kHome};
const emu::KeyStroke kF7{0, pc::scan::kF7};
const emu::KeyStroke kEnter{pc::key::kEnter, pc::scan::kEnter};

TEST(BadInput, FileTruncatedWhileShown) {
  // The indexed lines lie beyond a line larger than any read buffer, so the
  // reads after the change reach the file.
  const std::string contents = "start\r\n" + std::string(8 << 20, 'x') + "\r\n" + Numbered(12000);
  const std::vector<std::string> rows =
      ViewWhileChanging(contents, [](const std::string& path) { truncate(path.c_str(), 1000); },
                        {kEnd, kF7, {'k', 0}, kEnter, kHome});
  // Guards the indexes below: rows[0] is recorded before End, rows[1] after it.
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[0], "start");
  EXPECT_EQ(rows[1], "") << "End: lines past the new end of the file show as blanks";
  EXPECT_EQ(rows.back(), "start") << "Home: what is left is shown again";
}

TEST(BadInput, FileGrownWhileShown) {
  const std::vector<std::string> rows = ViewWhileChanging(
      "pierwszy\r\ndrugi\r\n",
      [](const std::string& path) {
        // The new contents begin with the same 17 bytes, so the offsets of the two lines indexed
        // at start-up still hold.
        testing_support::WriteFile(path, "pierwszy\r\ndrugi\r\n" + Numbered(100000));
      },
      {kEnd, kHome});
  EXPECT_EQ(rows.back(), "pierwszy") << "the lines indexed at start-up are shown";
}

}  // namespace
