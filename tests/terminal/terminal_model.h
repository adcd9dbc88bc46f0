// A small model of a VT-style terminal, fed the bytes a program sends (or a
// tmux capture of them), and what a cell of a PC attribute must look like
// on a terminal type: for the tests of the screen writer and of docview's
// whole output.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/terminal/colours.h"
#include "platform/terminal/screen_writer.h"

namespace terminal {

// What a cell of the model shows.
struct ModelCell {
  char32_t character = U' ';
  // -1 is the terminal's default colour, apart from colour 0, which is black; renditions 0, 39 and
  // 49 bring it back.
  int foreground = -1;
  int background = -1;
  bool bold = false, blink = false, underline = false, reverse = false;
};

// A terminal as the VT100 and its successors behave, with the flags of the
// entry: automatic margins, with the wrap held at the last column (xenl,
// as most types have it) or made at once, scrolling at the region's bottom;
// and erasing in the background colour or not.
class TerminalModel {
 public:
  // The scrolling region starts as the whole screen: top_ is 0 and bottom_ the last row, both
  // counted from 0 and inclusive.
  TerminalModel(int rows, int columns, bool backColourErase, bool eatNewlineGlitch = true)
      : rows_(rows),
        columns_(columns),
        bce_(backColourErase),
        xenl_(eatNewlineGlitch),
        cells_(static_cast<size_t>(rows) * columns),
        bottom_(rows - 1) {}

  // Feeds bytes; false (and `error` set) at anything the model does not know.
  bool Feed(const std::string& bytes, std::string& error) {
    // The loop has no step of its own: the branches move `at` past what they read. Cursor, pen and
    // modes last from one call to the next, but a sequence does not: one cut off at the end of
    // `bytes` is an error. `error` must come in empty, since a rendition judges its success by it.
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
          // Dropping the held wrap keeps a return after a full row on that same row.
          pending_ = false;
          continue;
        case '\n':
          // The column stays, so "a\nb" puts b one column right of a, one row down.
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
      // What is left of the control bytes, tab and bell among them, is refused, so a test sees
      // output the model cannot follow.
      if (byte < 0x20 || byte == 0x7F) {
        error = "control byte " + std::to_string(byte);
        return false;
      }
      char32_t character = byte;
      int more = 0;
      // The longest lead byte is tested first, as 0xF0 would pass the shorter tests too. For C4 85
      // the lead gives 4 and one byte to come: (4 << 6) | 5 is U+0105, ą.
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
        // The length is checked before the byte is read, so a character cut short is an error.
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

  // Rows and columns count from 0 and are not checked; on 20 columns, At(3, 7) is cell 67.
  const ModelCell& At(int row, int column) const {
    return cells_[static_cast<size_t>(row) * columns_ + column];
  }
  int row() const { return row_; }
  int column() const { return column_; }
  bool cursorShown() const { return cursorShown_; }

 private:
  void Print(char32_t character) {
    // The held wrap is made only now that another character has come, so filling the bottom right
    // cell does not scroll by itself.
    if (pending_) {
      column_ = 0;
      LineFeed();
    }
    // After the wrap, so that the row pushed right is the one the character lands in.
    if (insert_) InsertBlanks(1);
    ModelCell& cell = cells_[static_cast<size_t>(row_) * columns_ + column_];
    // The pen is copied whole, its blank character too, so the character has to be set after it.
    cell = pen_;
    cell.character = character;
    if (column_ + 1 < columns_) {
      ++column_;
    } else if (xenl_) {
      pending_ = true;
    } else {
      // Without xenl the wrap comes at once: a character in the region's last row and the last
      // column scrolls the region.
      column_ = 0;
      LineFeed();
    }
  }

  // Blanks at the cursor, the rest of the row pushed right and off its end.
  void InsertBlanks(int count) {
    for (; count > 0; --count) {
      // From the right end leftwards, so a cell is copied before it is overwritten: with the
      // cursor on b, "abcd" becomes "a bc".
      for (int column = columns_ - 1; column > column_; --column) {
        Cell(row_, column) = Cell(row_, column - 1);
      }
      Cell(row_, column_) = Blank();
    }
  }

  // Only the background comes from the pen, and only with back colour erase; underline and reverse
  // never reach an erased cell.
  ModelCell Blank() const {
    ModelCell blank;
    if (bce_) blank.background = pen_.background;
    return blank;
  }

  void ScrollUp(int top, int bottom, int count) {
    for (; count > 0; --count) {
      // Downwards, so that a row is read before it is replaced; ScrollDown goes upwards for the
      // same reason. A count beyond the region's height leaves it blank.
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
    // Only the region's bottom row scrolls, and the cursor stays on it. Below the region the
    // cursor moves down as far as the last row, then stays there.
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
        // The bright colours follow the first eight: 94 gives 12.
        pen_.foreground = p - 90 + 8;
      } else if (p >= 100 && p <= 107) {
        pen_.background = p - 100 + 8;
      } else if (p == 10) {
        // the primary font (SCO's sgr0 says so)
      } else if (p == 39) {
        pen_.foreground = -1;
      } else if (p == 49) {
        pen_.background = -1;
      } else if ((p == 38 || p == 48) && i + 2 < parameters.size() && parameters[i + 1] == 5) {
        (p == 38 ? pen_.foreground : pen_.background) = parameters[i + 2];
        // Steps over the 5 and the colour number: in 38;5;208 the 208 must not be read as a
        // rendition, which would be an error.
        i += 2;
      } else {
        error = "rendition " + std::to_string(p);
      }
    }
  }

  // Comes in with `at` on the ESC and, on success, leaves it after the sequence, where Feed goes
  // on.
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
        // Only the position is saved; the pen and a held wrap are not.
        saved_ = {row_, column_};
        return true;
      case '8':
        row_ = saved_.first;
        column_ = saved_.second;
        pending_ = false;
        return true;
      case 'M':
        pending_ = false;
        // The mirror of LineFeed: at the region's top the rows move down and the cursor stays.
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
    bool isSco = false;  // SCO's CSI = n c: the cursor's shape
    if (at < bytes.size() && (bytes[at] == '?' || bytes[at] == '=')) {
      (bytes[at] == '?' ? isPrivate : isSco) = true;
      ++at;
    }
    std::vector<int> parameters;
    // -1 means no digit seen yet, which keeps a parameter left out apart from one not begun: ";5"
    // gives 0 and 5, "12;" gives 12 and 0, and no parameters at all leave the list empty.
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
    // A parameter that is missing or 0 takes the fallback, so CSI H and CSI 0;0H both go to row 1,
    // column 1.
    const auto p = [&](size_t i, int fallback) {
      return i < parameters.size() && parameters[i] > 0 ? parameters[i] : fallback;
    };
    if (isSco) {
      if (final == 'c') return true;
      error = std::string("CSI = ") + final;
      return false;
    }
    if (isPrivate) {
      if (final == 'h' || final == 'l') {
        for (const int mode : parameters) {
          // Other private modes are accepted and change nothing in the model.
          if (mode == 25) cursorShown_ = final == 'h';
        }
        return true;
      }
      if (final == 'c') return true;  // the Linux console's cursor size
      error = std::string("CSI ? ") + final;
      return false;
    }
    // Renditions drop the held wrap too: after one in the last column, the next character lands on
    // that column again.
    pending_ = false;
    switch (final) {
      case 'H':
      case 'f':
        // Sequences count from 1, the model from 0, and a place off the screen is pulled to its
        // edge: row 99 of 25 becomes 24.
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
        // A cursor at or below the region's top stops there; one already above it can reach row 0.
        row_ = std::max(row_ - p(0, 1), row_ >= top_ ? top_ : 0);
        return true;
      case 'B':
        row_ = std::min(row_ + p(0, 1), row_ <= bottom_ ? bottom_ : rows_ - 1);
        return true;
      case 'K':
        // Only erasing from the cursor to the end is known; other modes fall out of the switch to
        // the error.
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
        // 5;20 makes rows 4 to 19 the region; without parameters it is the whole screen again.
        // Setting it sends the cursor home.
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
        // A bare CSI m is a reset, the same as CSI 0 m.
        if (parameters.empty()) parameters.push_back(0);
        Rendition(parameters, error);
        return error.empty();
      }
      case '@':
        InsertBlanks(p(0, 1));
        return true;
      case 'h':  // modes (4: insert; the screen type's 34h ...)
      case 'l':
        for (const int mode : parameters) {
          if (mode == 4) insert_ = final == 'h';
        }
        return true;
      case 't':  // window operations (xterm's title stack)
        return true;
      default:
        break;
    }
    error = std::string("CSI ") + final;
    return false;
  }

  int rows_;
  int columns_;
  bool bce_;
  bool xenl_;
  bool insert_ = false;
  std::vector<ModelCell> cells_;
  int row_ = 0;
  int column_ = 0;
  // Set only with xenl, while column_ stays at the last column.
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

inline Terminal Describe(const char* type) {
  Terminal terminal;
  // EXPECT, as ASSERT cannot be used in a function that returns a value: an unknown type fails the
  // test, which still runs on.
  EXPECT_TRUE(CapabilitiesOfType(type, terminal.caps)) << type;
  terminal.palette = ChoosePalette(terminal.caps.colours, terminal.caps.pairs);
  return terminal;
}

// What a cell of attribute `attribute` must look like on `terminal`.
inline ModelCell Expected(const Terminal& terminal, const ScreenCell& cell) {
  const CellLook look = LookOfAttribute(cell.attribute, terminal.palette);
  ModelCell expected;
  const char32_t c = cell.character;
  const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);
  // Hidden wins over the rest; control characters, C1 and DEL included, are expected as the
  // replacement character, since their bytes would act on the terminal.
  expected.character = look.hidden ? U' ' : control ? U'\uFFFD' : c;
  const bool mono = terminal.palette == Palette::Mono;
  expected.foreground = mono ? -1 : look.foreground;
  expected.background = mono ? -1 : look.background;
  // Bold and blink are expected only where the entry has a string to turn them on.
  expected.bold = look.bold && !terminal.caps.enterBold.empty();
  expected.blink = look.blink && !terminal.caps.enterBlink.empty();
  expected.underline = look.underline;
  expected.reverse = look.reverse;
  return expected;
}

// The two show the same: a blank shows only its paint, underline and reverse.
inline bool Looks(const ModelCell& shown, const ModelCell& wanted) {
  if (shown.character != wanted.character || shown.underline != wanted.underline ||
      shown.reverse != wanted.reverse) {
    return false;
  }
  if (wanted.character == U' ') {
    // Reverse swaps the colours, so a blank's visible paint is then its foreground. Bold and blink
    // are not compared on a blank.
    return wanted.reverse ? shown.foreground == wanted.foreground
                          : shown.background == wanted.background;
  }
  return shown.foreground == wanted.foreground && shown.background == wanted.background &&
         shown.bold == wanted.bold && shown.blink == wanted.blink;
}

inline std::string Visible(const std::string& bytes) {
  std::string text;
  for (const char c : bytes) {
    if (c == 0x1B) {
      text += "\\E";
    } else if (static_cast<uint8_t>(c) < 0x20) {
      // Carriage return, 13, shows as ^M: 13 + 64 is 77. The cast in the test keeps UTF-8 bytes,
      // negative where char is signed, from being taken for control bytes.
      text += '^';
      text += static_cast<char>(c + 64);
    } else {
      text += c;
    }
  }
  return text;
}

}  // namespace terminal
