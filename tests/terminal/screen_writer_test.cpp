// The screen writer, through a small model of a VT-style terminal: for each
// terminal type the bytes it sends must leave the model showing exactly the
// frame, using only sequences the model knows, and fewer bytes where the
// screen allows (a scroll for a one-line move, an erase for a row's end).
#include "platform/terminal/screen_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/terminal/colours.h"
#include "tmux_session.h"

namespace terminal {
namespace {

// What a cell of the model shows.
struct ModelCell {
  char32_t character = U' ';
  int foreground = -1;
  int background = -1;
  bool bold = false, blink = false, underline = false, reverse = false;
};

// A terminal as the VT100 and its successors behave, with the flags of the
// entry: automatic margins with the wrap held at the last column (all the
// types tested have it), and erasing in the background colour or not.
class TerminalModel {
 public:
  TerminalModel(int rows, int columns, bool backColourErase)
      : rows_(rows),
        columns_(columns),
        bce_(backColourErase),
        cells_(static_cast<size_t>(rows) * columns),
        bottom_(rows - 1) {}

  // Feeds bytes; false (and `error` set) at anything the model does not know.
  bool Feed(const std::string& bytes, std::string& error) {
    for (size_t at = 0; at < bytes.size();) {
      const auto byte = static_cast<uint8_t>(bytes[at]);
      if (byte == 0x1B) {
        if (!Escape(bytes, at, error)) return false;
        continue;
      }
      ++at;
      switch (byte) {
        case '\r':
          column_ = 0;
          pending_ = false;
          continue;
        case '\n':
          LineFeed();
          continue;
        case '\b':
          if (column_ > 0) --column_;
          pending_ = false;
          continue;
        case 0x0E:
        case 0x0F:
          continue;  // character set shifts
        default:
          break;
      }
      if (byte < 0x20 || byte == 0x7F) {
        error = "control byte " + std::to_string(byte);
        return false;
      }
      char32_t character = byte;
      int more = 0;
      if (byte >= 0xF0) {
        character = byte & 0x07;
        more = 3;
      } else if (byte >= 0xE0) {
        character = byte & 0x0F;
        more = 2;
      } else if (byte >= 0xC0) {
        character = byte & 0x1F;
        more = 1;
      }
      for (; more > 0; --more, ++at) {
        if (at >= bytes.size() || (bytes[at] & 0xC0) != 0x80) {
          error = "broken UTF-8";
          return false;
        }
        character = (character << 6) | (static_cast<uint8_t>(bytes[at]) & 0x3F);
      }
      Print(character);
    }
    return true;
  }

  const ModelCell& At(int row, int column) const {
    return cells_[static_cast<size_t>(row) * columns_ + column];
  }
  int row() const { return row_; }
  int column() const { return column_; }
  bool cursorShown() const { return cursorShown_; }

 private:
  void Print(char32_t character) {
    if (pending_) {
      column_ = 0;
      LineFeed();
    }
    ModelCell& cell = cells_[static_cast<size_t>(row_) * columns_ + column_];
    cell = pen_;
    cell.character = character;
    if (column_ + 1 < columns_) {
      ++column_;
    } else {
      pending_ = true;
    }
  }

  ModelCell Blank() const {
    ModelCell blank;
    if (bce_) blank.background = pen_.background;
    return blank;
  }

  void ScrollUp(int top, int bottom, int count) {
    for (; count > 0; --count) {
      for (int row = top; row < bottom; ++row) {
        for (int column = 0; column < columns_; ++column) Cell(row, column) = Cell(row + 1, column);
      }
      for (int column = 0; column < columns_; ++column) Cell(bottom, column) = Blank();
    }
  }

  void ScrollDown(int top, int bottom, int count) {
    for (; count > 0; --count) {
      for (int row = bottom; row > top; --row) {
        for (int column = 0; column < columns_; ++column) Cell(row, column) = Cell(row - 1, column);
      }
      for (int column = 0; column < columns_; ++column) Cell(top, column) = Blank();
    }
  }

  void LineFeed() {
    pending_ = false;
    if (row_ == bottom_) {
      ScrollUp(top_, bottom_, 1);
    } else if (row_ < rows_ - 1) {
      ++row_;
    }
  }

  ModelCell& Cell(int row, int column) {
    return cells_[static_cast<size_t>(row) * columns_ + column];
  }

  void Rendition(const std::vector<int>& parameters, std::string& error) {
    for (size_t i = 0; i < parameters.size(); ++i) {
      const int p = parameters[i];
      if (p == 0) {
        pen_ = ModelCell{};
      } else if (p == 1) {
        pen_.bold = true;
      } else if (p == 4) {
        pen_.underline = true;
      } else if (p == 5) {
        pen_.blink = true;
      } else if (p == 7) {
        pen_.reverse = true;
      } else if (p >= 30 && p <= 37) {
        pen_.foreground = p - 30;
      } else if (p >= 40 && p <= 47) {
        pen_.background = p - 40;
      } else if (p >= 90 && p <= 97) {
        pen_.foreground = p - 90 + 8;
      } else if (p >= 100 && p <= 107) {
        pen_.background = p - 100 + 8;
      } else if (p == 39) {
        pen_.foreground = -1;
      } else if (p == 49) {
        pen_.background = -1;
      } else if ((p == 38 || p == 48) && i + 2 < parameters.size() && parameters[i + 1] == 5) {
        (p == 38 ? pen_.foreground : pen_.background) = parameters[i + 2];
        i += 2;
      } else {
        error = "rendition " + std::to_string(p);
      }
    }
  }

  bool Escape(const std::string& bytes, size_t& at, std::string& error) {
    if (at + 1 >= bytes.size()) {
      error = "ESC at the end";
      return false;
    }
    const char kind = bytes[at + 1];
    at += 2;
    switch (kind) {
      case '(':
      case ')':
        ++at;  // character set designation
        return true;
      case '=':
      case '>':
        return true;  // keypad modes
      case 'D':
        LineFeed();
        return true;
      case '7':
        saved_ = {row_, column_};
        return true;
      case '8':
        row_ = saved_.first;
        column_ = saved_.second;
        pending_ = false;
        return true;
      case 'M':
        pending_ = false;
        if (row_ == top_) {
          ScrollDown(top_, bottom_, 1);
        } else if (row_ > 0) {
          --row_;
        }
        return true;
      case '[':
        break;
      default:
        error = std::string("ESC ") + kind;
        return false;
    }
    bool isPrivate = false;
    if (at < bytes.size() && bytes[at] == '?') {
      isPrivate = true;
      ++at;
    }
    std::vector<int> parameters;
    int value = -1;
    while (at < bytes.size() &&
           (std::isdigit(static_cast<unsigned char>(bytes[at])) || bytes[at] == ';')) {
      if (bytes[at] == ';') {
        parameters.push_back(value < 0 ? 0 : value);
        value = -1;
      } else {
        value = (value < 0 ? 0 : value * 10) + (bytes[at] - '0');
      }
      ++at;
    }
    if (value >= 0 || !parameters.empty()) parameters.push_back(value < 0 ? 0 : value);
    if (at >= bytes.size()) {
      error = "unfinished CSI";
      return false;
    }
    const char final = bytes[at++];
    const auto p = [&](size_t i, int fallback) {
      return i < parameters.size() && parameters[i] > 0 ? parameters[i] : fallback;
    };
    if (isPrivate) {
      if (final == 'h' || final == 'l') {
        for (const int mode : parameters) {
          if (mode == 25) cursorShown_ = final == 'h';
        }
        return true;
      }
      if (final == 'c') return true;  // the Linux console's cursor size
      error = std::string("CSI ? ") + final;
      return false;
    }
    pending_ = false;
    switch (final) {
      case 'H':
      case 'f':
        row_ = std::min(p(0, 1), rows_) - 1;
        column_ = std::min(p(1, 1), columns_) - 1;
        return true;
      case 'G':
      case '`':
        column_ = std::min(p(0, 1), columns_) - 1;
        return true;
      case 'd':
        row_ = std::min(p(0, 1), rows_) - 1;
        return true;
      case 'C':
        column_ = std::min(column_ + p(0, 1), columns_ - 1);
        return true;
      case 'D':
        column_ = std::max(column_ - p(0, 1), 0);
        return true;
      case 'A':
        row_ = std::max(row_ - p(0, 1), row_ >= top_ ? top_ : 0);
        return true;
      case 'B':
        row_ = std::min(row_ + p(0, 1), row_ <= bottom_ ? bottom_ : rows_ - 1);
        return true;
      case 'K':
        if (p(0, 0) != 0) break;
        for (int column = column_; column < columns_; ++column) Cell(row_, column) = Blank();
        return true;
      case 'J':
        if (p(0, 0) == 2) {
          for (ModelCell& cell : cells_) cell = Blank();
          return true;
        }
        if (p(0, 0) != 0) break;
        for (int column = column_; column < columns_; ++column) Cell(row_, column) = Blank();
        for (int row = row_ + 1; row < rows_; ++row) {
          for (int column = 0; column < columns_; ++column) Cell(row, column) = Blank();
        }
        return true;
      case 'r':
        top_ = p(0, 1) - 1;
        bottom_ = std::min(p(1, rows_), rows_) - 1;
        row_ = 0;
        column_ = 0;
        return true;
      case 'S':
        ScrollUp(top_, bottom_, p(0, 1));
        return true;
      case 'T':
        ScrollDown(top_, bottom_, p(0, 1));
        return true;
      case 'm': {
        if (parameters.empty()) parameters.push_back(0);
        Rendition(parameters, error);
        return error.empty();
      }
      case 'h':
      case 'l':
        return true;  // modes (the screen type's 34h, 4l ...)
      case 't':
        return true;  // window operations (xterm's title stack)
      default:
        break;
    }
    error = std::string("CSI ") + final;
    return false;
  }

  int rows_;
  int columns_;
  bool bce_;
  std::vector<ModelCell> cells_;
  int row_ = 0;
  int column_ = 0;
  bool pending_ = false;
  int top_ = 0;
  int bottom_;
  ModelCell pen_;
  bool cursorShown_ = true;
  std::pair<int, int> saved_{0, 0};
};

// The writer set up for a terminal type, and the model of that terminal.
struct Terminal {
  TerminalCapabilities caps;
  Palette palette = Palette::Mono;
};

Terminal Describe(const char* type) {
  Terminal terminal;
  EXPECT_TRUE(CapabilitiesOfType(type, terminal.caps)) << type;
  terminal.palette = ChoosePalette(terminal.caps.colours, terminal.caps.pairs);
  return terminal;
}

// What a cell of attribute `attribute` must look like on `terminal`.
ModelCell Expected(const Terminal& terminal, const ScreenCell& cell) {
  const CellLook look = LookOfAttribute(cell.attribute, terminal.palette);
  ModelCell expected;
  const char32_t c = cell.character;
  const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);
  expected.character = look.hidden ? U' ' : control ? U'\uFFFD' : c;
  const bool mono = terminal.palette == Palette::Mono;
  expected.foreground = mono ? -1 : look.foreground;
  expected.background = mono ? -1 : look.background;
  expected.bold = look.bold && !terminal.caps.enterBold.empty();
  expected.blink = look.blink && !terminal.caps.enterBlink.empty();
  expected.underline = look.underline;
  expected.reverse = look.reverse;
  return expected;
}

// The two show the same: a blank shows only its paint, underline and reverse.
bool Looks(const ModelCell& shown, const ModelCell& wanted) {
  if (shown.character != wanted.character || shown.underline != wanted.underline ||
      shown.reverse != wanted.reverse) {
    return false;
  }
  if (wanted.character == U' ') {
    return wanted.reverse ? shown.foreground == wanted.foreground
                          : shown.background == wanted.background;
  }
  return shown.foreground == wanted.foreground && shown.background == wanted.background &&
         shown.bold == wanted.bold && shown.blink == wanted.blink;
}

std::string Visible(const std::string& bytes) {
  std::string text;
  for (const char c : bytes) {
    if (c == 0x1B) {
      text += "\\E";
    } else if (static_cast<uint8_t>(c) < 0x20) {
      text += '^';
      text += static_cast<char>(c + 64);
    } else {
      text += c;
    }
  }
  return text;
}

// Checks the model against the frame after feeding it `bytes`.
void ExpectShows(TerminalModel& model, const Terminal& terminal, const Frame& frame,
                 const std::string& bytes, const std::string& what) {
  std::string error;
  ASSERT_TRUE(model.Feed(bytes, error)) << what << ": " << error << " in " << Visible(bytes);
  for (int row = 0; row < frame.rows; ++row) {
    for (int column = 0; column < frame.columns; ++column) {
      const ScreenCell& cell = frame.cells[static_cast<size_t>(row) * frame.columns + column];
      const ModelCell wanted = Expected(terminal, cell);
      const ModelCell& shown = model.At(row, column);
      ASSERT_TRUE(Looks(shown, wanted))
          << what << ": cell " << row << "," << column << " shows U+" << std::hex
          << static_cast<uint32_t>(shown.character) << " " << std::dec << shown.foreground << "/"
          << shown.background << ", wanted U+" << std::hex
          << static_cast<uint32_t>(wanted.character) << " " << std::dec << wanted.foreground << "/"
          << wanted.background << "\n"
          << Visible(bytes);
    }
  }
  if (frame.cursor != pc::CursorShape::Hidden) {
    EXPECT_EQ(model.row(), frame.cursorRow) << what;
    EXPECT_EQ(model.column(), frame.cursorColumn) << what;
  }
}

constexpr const char* kTypes[] = {"xterm-256color", "screen", "tmux-256color",
                                  "linux",          "vt100",  "xterm-mono"};
constexpr int kRows = 25;
constexpr int kColumns = 80;

Frame Blank(int rows, int columns, uint8_t attribute) {
  Frame frame;
  frame.rows = rows;
  frame.columns = columns;
  frame.cells.assign(static_cast<size_t>(rows) * columns, ScreenCell{U' ', attribute});
  return frame;
}

void Put(Frame& frame, int row, int column, const std::u32string& text, uint8_t attribute) {
  for (size_t i = 0; i < text.size() && column + static_cast<int>(i) < frame.columns; ++i) {
    frame.cells[static_cast<size_t>(row) * frame.columns + column + i] = {text[i], attribute};
  }
}

// A page as the viewer draws it: lines of text on the page colours, from
// `top`, and the status row.
Frame Page(int top) {
  Frame frame = Blank(kRows, kColumns, 0x1E);
  const std::u32string words = U"zażółć gęślą jaźń łódź źródło pięć świat książka ";
  for (int row = 0; row < kRows - 1; ++row) {
    const int line = top + row;
    if (line % 9 == 4) continue;  // an empty line
    std::u32string text;
    const size_t length = 30 + static_cast<size_t>(line * 7 % 45);
    for (size_t i = 0; i < length; ++i)
      text += words[(static_cast<size_t>(line) * 5 + i) % words.size()];
    Put(frame, row, 0, text, 0x1E);
  }
  for (int column = 0; column < kColumns; ++column) {
    frame.cells[static_cast<size_t>(kRows - 1) * kColumns + column] = {U' ', 0x5F};
  }
  Put(frame, kRows - 1, 1,
      std::u32string(U"wiersz ") + static_cast<char32_t>(U'0' + top % 10) +
          U" │ F1-pomoc │ Esc-wyjście",
      0x5F);
  Put(frame, kRows - 1, 40, U"LAT→LAT", 0x4E);
  return frame;
}

TEST(ScreenWriter, EveryTypeShowsEveryFrameOfAViewingSession) {
  for (const char* type : kTypes) {
    const Terminal terminal = Describe(type);
    ScreenWriter writer(terminal.caps, terminal.palette, kRows, kColumns);
    TerminalModel model(kRows, kColumns, terminal.caps.backColourErase);
    std::string error;
    ASSERT_TRUE(model.Feed(writer.Begin(), error)) << type << ": " << error;

    std::vector<std::pair<std::string, Frame>> frames;
    frames.emplace_back("start", Page(0));
    frames.emplace_back("down", Page(1));
    frames.emplace_back("down again", Page(2));
    frames.emplace_back("up", Page(1));
    frames.emplace_back("page down", Page(25));
    frames.emplace_back("page down, less than a page", Page(40));
    frames.emplace_back("down by three", Page(43));
    frames.emplace_back("up by two", Page(41));
    Frame popup = Page(41);
    for (int row = 5; row < 12; ++row) Put(popup, row, 20, std::u32string(30, U' '), 0x70);
    Put(popup, 6, 22, U"╔═ Pomoc ═╗ ▓░ ☺", 0x74);
    Put(popup, 8, 22, U"migające", 0xF1);
    Put(popup, 9, 22, U"ukryte", 0x00);
    Put(popup, 10, 22, U"podkreślone", 0x01);
    popup.cursor = pc::CursorShape::Underline;
    popup.cursorRow = 10;
    popup.cursorColumn = 26;
    frames.emplace_back("a popup with the cursor", popup);
    popup.cursor = pc::CursorShape::Block;
    popup.cursorColumn = 79;
    popup.cursorRow = 24;
    frames.emplace_back("the cursor in the corner", popup);
    Frame controls = Page(41);
    Put(controls, 3, 0, U"\x1b[2J\a\u0085\x7f", 0x1E);  // never sent as they are
    frames.emplace_back("control characters", controls);
    frames.emplace_back("back to the page", Page(41));
    frames.emplace_back("the same again", Page(41));
    Frame mono = Blank(kRows, kColumns, 0x07);
    Put(mono, 0, 0, U"normalny", 0x07);
    Put(mono, 1, 0, U"jasny", 0x0F);
    Put(mono, 2, 0, U"odwrócony", 0x70);
    Put(mono, 3, 0, U"podkreślony", 0x01);
    Put(mono, 4, 0, U"migający", 0x87);
    Put(mono, 24, 0, std::u32string(80, U'x'), 0x70);
    frames.emplace_back("monochrome attributes to the last cell", mono);

    for (const auto& [what, frame] : frames) {
      const std::string bytes = writer.Update(frame);
      ExpectShows(model, terminal, frame, bytes, std::string(type) + ", " + what);
      if (what == "the same again") {
        EXPECT_EQ(bytes, "") << type;
      }
      EXPECT_EQ(bytes.find_first_of("\a\x7f"), std::string::npos) << type << ", " << what;
    }
    ASSERT_TRUE(model.Feed(writer.End(), error)) << type << ": " << error;
  }
}

// Random changes, random scrolls, the writer told of a resize now and then:
// the terminal always ends up showing the frame.
TEST(ScreenWriter, RandomScreensEndUpShownExactly) {
  for (const char* type : kTypes) {
    const Terminal terminal = Describe(type);
    int rows = 25;
    int columns = 80;
    ScreenWriter writer(terminal.caps, terminal.palette, rows, columns);
    TerminalModel model(rows, columns, terminal.caps.backColourErase);
    std::string error;
    ASSERT_TRUE(model.Feed(writer.Begin(), error));
    uint32_t random = 5;
    const auto next = [&random](uint32_t below) {
      random = random * 1103515245u + 12345u;
      return (random >> 16) % below;
    };
    constexpr char32_t kCharacters[] = U"ab ąę│░▓═x";
    constexpr uint8_t kAttributes[] = {0x1E, 0x1E, 0x5F, 0x07, 0x70, 0x0F, 0x4E, 0x01, 0x00, 0x9E};
    Frame frame = Page(0);
    for (int step = 0; step < 300; ++step) {
      switch (next(6)) {
        case 0: {  // rows move, as a BIOS scroll moves them
          const int top = static_cast<int>(next(static_cast<uint32_t>(frame.rows)));
          const int bottom = top + static_cast<int>(next(static_cast<uint32_t>(frame.rows - top)));
          const int count = 1 + static_cast<int>(next(3));
          const bool up = next(2) == 0;
          Frame moved = frame;
          for (int row = top; row <= bottom; ++row) {
            const int from = up ? row + count : row - count;
            for (int column = 0; column < frame.columns; ++column) {
              const size_t at = static_cast<size_t>(row) * frame.columns + column;
              moved.cells[at] =
                  from >= top && from <= bottom
                      ? frame.cells[static_cast<size_t>(from) * frame.columns + column]
                      : ScreenCell{U' ', 0x1E};
            }
          }
          frame = moved;
          break;
        }
        case 1:
          if (next(4) == 0) {  // the terminal changed size
            rows = 20 + static_cast<int>(next(10));
            columns = 60 + static_cast<int>(next(30));
            writer.Resize(rows, columns);
            model = TerminalModel(rows, columns, terminal.caps.backColourErase);
            frame = Blank(std::min(rows, 25), std::min(columns, 80), 0x1E);
          }
          break;
        default:
          for (int count = static_cast<int>(next(60)); count > 0; --count) {
            const size_t at = next(static_cast<uint32_t>(frame.cells.size()));
            frame.cells[at] = {kCharacters[next(10)], kAttributes[next(10)]};
          }
          break;
      }
      frame.cursor = next(3) == 0 ? pc::CursorShape::Underline : pc::CursorShape::Hidden;
      frame.cursorRow = static_cast<int>(next(static_cast<uint32_t>(frame.rows)));
      frame.cursorColumn = static_cast<int>(next(static_cast<uint32_t>(frame.columns)));
      ExpectShows(model, terminal, frame, writer.Update(frame),
                  std::string(type) + ", step " + std::to_string(step));
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

// The bytes of a row's text as UTF-8, its trailing blanks left out.
size_t TextBytes(const Frame& frame, int row) {
  size_t bytes = 0;
  size_t pending = 0;
  for (int column = 0; column < frame.columns; ++column) {
    const char32_t c = frame.cells[static_cast<size_t>(row) * frame.columns + column].character;
    const size_t length = c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    if (c == U' ') {
      pending += length;
    } else {
      bytes += pending + length;
      pending = 0;
    }
  }
  return bytes;
}

TEST(ScreenWriter, AOneLineMoveIsAScrollAndARowsEndIsErased) {
  const Terminal terminal = Describe("xterm-256color");
  ScreenWriter writer(terminal.caps, terminal.palette, kRows, kColumns);
  writer.Begin();
  writer.Update(Page(0));
  // The new bottom line and the status row's one changed cell, and little
  // else: the region, moving there, a line feed, colours.
  const std::string down = writer.Update(Page(1));
  EXPECT_NE(down.find("\x1b[1;24r"), std::string::npos) << Visible(down);
  EXPECT_LE(down.size(), TextBytes(Page(1), kRows - 2) + 60) << Visible(down);
  const std::string again = writer.Update(Page(2));
  EXPECT_EQ(again.find("\x1b[1;24r"), std::string::npos)
      << "the region stays set: " << Visible(again);
  EXPECT_LE(again.size(), TextBytes(Page(2), kRows - 2) + 60) << Visible(again);
  const std::string page = writer.Update(Page(30));
  EXPECT_NE(page.find("\x1b[K"), std::string::npos) << "shorter rows are erased: " << Visible(page);
  const std::string end = writer.End();
  EXPECT_NE(end.find("\x1b[1;25r"), std::string::npos) << "the whole screen scrolls again";
}

// The same bytes through a real terminal emulator: tmux, under the types
// a program meets inside it, read back with its colours and fed to a model
// of a terminal that knows nothing but what was captured.
TEST(ScreenWriter, TmuxShowsWhatTheModelShows) {
  for (const char* type : {"xterm-256color", "screen", "tmux-256color"}) {
    const Terminal terminal = Describe(type);
    ScreenWriter writer(terminal.caps, terminal.palette, kRows, kColumns);
    Frame last = Page(30);
    Put(last, 5, 10, U"koniec ╔═╗ ąęłń", 0x70);
    std::string bytes = writer.Begin();
    for (const Frame& frame : {Page(0), Page(1), Page(2), Page(1), Page(25), last}) {
      bytes += writer.Update(frame);
    }
    const terminal_testing::TempFolder folder;
    const std::string path = folder.Write("bytes", bytes);
    const terminal_testing::TmuxSession tmux(type, kColumns, kRows);
    ASSERT_TRUE(tmux.started()) << type;
    // As docview has it: no output processing, nothing echoed.
    tmux.Command("stty -opost -echo; cat " + terminal_testing::Quoted(path) + "; sleep 30");
    ASSERT_TRUE(tmux.WaitForText("koniec")) << type << "\n" << tmux.Screen();
    std::string styled;
    for (const char c : tmux.Styled()) {
      if (c == '\n') styled += '\r';
      styled += c;
    }
    TerminalModel model(kRows + 1, kColumns, false);
    std::string error;
    ASSERT_TRUE(model.Feed(styled, error)) << type << ": " << error;
    // A capture leaves out the blanks after a row's last character.
    for (int row = 0; row < kRows; ++row) {
      const auto rowAt = last.cells.begin() + static_cast<std::ptrdiff_t>(row) * kColumns;
      int end = kColumns;
      while (end > 0 && rowAt[end - 1].character == U' ') --end;
      for (int column = 0; column < end; ++column) {
        const ModelCell wanted = Expected(terminal, rowAt[column]);
        const ModelCell& shown = model.At(row, column);
        ASSERT_TRUE(Looks(shown, wanted)) << type << ": cell " << row << "," << column << "\n"
                                          << tmux.Screen();
      }
    }
  }
}

}  // namespace
}  // namespace terminal
