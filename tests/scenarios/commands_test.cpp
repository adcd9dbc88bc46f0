// The commands end to end: the help popup (F1), search (F7) with its input
// box and not-found popup, the printer dialog and printing (F5).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/harness.h"

namespace {

using testing_support::Attrs;
using testing_support::Hex;
using testing_support::LastLine;
using testing_support::Lines;
using testing_support::Options;
using testing_support::Row;
using testing_support::RunDocview;
using testing_support::TempFile;
using testing_support::View;

// Plays key scripts against docview and checks cell text, attributes, timed pauses and the bytes
// sent to the printer. Each snap in a script adds a screen to result.screens in order, so a step's
// outcome is found by index; a popup that closes by itself is read from the screen kept with its
// pause. Attrs gives two hex digits a cell, and Repeat builds the expected runs of these as well
// as runs of keys. The tests count on each View or RunDocview call starting afresh, with no search
// text or display standard carried over.
std::string Repeat(const std::string& unit, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += unit;
  return out;
}

// `count` cells of a row as text.
std::string Cells(const sim::Screen& screen, uint16_t row, uint16_t first, uint16_t count) {
  // Cut before the conversion: here one character is one column, while a frame character takes
  // three bytes in UTF-8. substr throws if `first` lies past the row's end.
  std::u32string cells = screen.text[row].substr(first, count);
  return sim::Utf8(cells);
}

const std::vector<std::string> kHelpRows = {
    "┌─────────────────────────────────────────────────┐",
    "│                                                 │",
    "│ docview - przeglądarka dokumentów, wersja 1.72  │",
    "│                                                 │",
    "│ Opis klawiszy sterujących:                      │",
    "│                                                 │",
    "│ Esc,Alt-x - wyjście z programu                  │",
    "│ F1        - wyświetlenie tego okienka           │",
    "│ (Shift)F4 - wybór standardu polskich liter      │",
    "│ F5        - wydruk oglądanego dokumentu na LPT1 │",
    "│ F7        - wyszukiwanie                        │",
    "│ Home      - powrót na początek dokumentu        │",
    "│ End       - przejście na koniec dokumentu       │",
    "│ ↑         - przejście o jedną linię w górę      │",
    "│ ↓         - przejście o jedną linię w dół       │",
    "│ PageUp    - przejście o jedną stronę w górę     │",
    "│ PageDown  - przejście o jedną stronę w dół      │",
    "│                                                 │",
    "│ Dowolny klawisz usuwa to okno.                  │",
    "│                                                 │",
    "└─────────────────────────────────────────────────┘",
};

// --- Help ---------------------------------------------------------------------

TEST(HelpPopup, RowsPlacedOnEightyByTwentyFiveAndFifty) {
  // Both tops are what (rows - 1 - 21) / 2 gives, the 21 popup rows centred above the status row:
  // 3 / 2 = 1 and 28 / 2 = 14.
  for (const auto& [rows, top] : {std::pair<uint16_t, uint16_t>{25, 1}, {50, 14}}) {
    const sim::Screen screen =
        View(Lines(100, LastLine::Ended), "F1 snap Esc Esc", {}, rows).screens[0];
    for (uint16_t i = 0; i < 21; ++i) {
      EXPECT_EQ(Cells(screen, top + i, 15, 51), kHelpRows[i]) << rows << " rows, popup row " << i;
      EXPECT_EQ(Attrs(screen, top + i, 15, 51), Repeat("5F", 51))
          << rows << " rows, popup row " << i;
      // The page around the popup stays as it was.
      EXPECT_EQ(screen.AttributeAt(top + i, 14), 0x1E);
      EXPECT_EQ(screen.AttributeAt(top + i, 66), 0x1E);
    }
    EXPECT_EQ(Row(screen, top - 1), "line " + std::to_string(top - 1));
    EXPECT_EQ(Row(screen, top + 21), "line " + std::to_string(top + 21));
  }
}

TEST(HelpPopup, SameTextTwiceAndKeysAfterIt) {
  const sim::SimResult result =
      View(Lines(100, LastLine::Ended), "F1 snap Esc snap F1 snap PgDn snap Esc");
  ASSERT_EQ(result.screens.size(), 4u);
  EXPECT_EQ(result.screens[0].characters, result.screens[2].characters)
      << "never converted in place";
  EXPECT_EQ(Row(result.screens[1], 1), "line 1") << "Esc only closes it, with a redraw";
  EXPECT_EQ(Row(result.screens[3], 0), "line 24") << "PageDown closes it and pages down";
  EXPECT_EQ(Row(result.screens[3], 1), "line 25");
}

TEST(HelpPopup, LettersInTheDisplayStandard) {
  // On an ASC screen the Polish letters lose their diacritics; frame and version stay.
  const sim::Screen screen =
      View(Lines(30, LastLine::Ended), "F4 F4 F4 F4 F4 F4 F4 F1 snap Esc Esc").screens[0];
  // Seven F4 presses step the display from choice 0 to ASC. The popup begins at row 1, so rows 3
  // and 5 are its rows 2 and 4 counted from 0.
  EXPECT_EQ(Cells(screen, 3, 15, 51), "│ docview - przegladarka dokumentow, wersja 1.72  │");
  EXPECT_EQ(Cells(screen, 5, 15, 51), "│ Opis klawiszy sterujacych:                      │");
}

// --- A document cut at the line limit ----------------------------------------

TEST(CutNotice, SaysSoOnceTheFirstPageIsDrawnAndClosesAsTheHelpDoes) {
  const std::string cut = Lines(12001, LastLine::Open);  // one line more than the index holds
  // The first PgDn both closes the notice and pages. The F1 and Esc after the second snap open and
  // close the help, which redraws the page, so a notice that came back would show in the third
  // screen.
  const sim::SimResult result = View(cut, "snap PgDn snap F1 Esc snap Esc Esc");
  ASSERT_EQ(result.screens.size(), 3u);
  const sim::Screen& notice = result.screens[0];
  EXPECT_EQ(Row(notice, 0), "line 0") << "over the first page";
  EXPECT_EQ(Cells(notice, 10, 7, 67),
            "┌─────────────────────────────────────────────────────────────────┐");
  EXPECT_EQ(Cells(notice, 11, 7, 67),
            "│ Dokument ma więcej niż 12000 linii; widać tylko pierwsze 12000. │");
  EXPECT_EQ(Cells(notice, 12, 7, 67),
            "└─────────────────────────────────────────────────────────────────┘");
  EXPECT_EQ(Attrs(notice, 11, 7, 67), Repeat("5F", 67));
  EXPECT_EQ(Row(result.screens[1], 0), "line 24") << "PgDn closed it and paged";
  EXPECT_EQ(Row(result.screens[2], 11), "line 35") << "once only, and Esc only closes the help";
  EXPECT_EQ(result.exitStatus, 0);

  // Esc only closes the notice; the program goes on.
  EXPECT_EQ(View(cut, "Esc snap Esc").screens.at(0).TextRow(11).substr(0, 7), "line 11");
  // An ASC screen shows its letters plain.
  sim::SimOptions mono = testing_support::Options({}, "snap Esc Esc");
  TempFile doc(cut);
  mono.programArguments = {doc.path()};
  // Mode 7 is the monochrome text mode; here it makes ASC the display standard with no F4 pressed.
  mono.adapter.mode = 7;
  EXPECT_EQ(Cells(RunDocview(mono).screens.at(0), 11, 7, 67),
            "│ Dokument ma wiecej niz 12000 linii; widac tylko pierwsze 12000. │");
}

TEST(CutNotice, NotForADocumentThatFits) {
  // 12000 lines and a line end after the last: nothing more to show.
  for (const std::string& document :
       {Lines(12000, LastLine::Open), Lines(12000, LastLine::Ended)}) {
    const sim::Screen screen = View(document, "snap Esc").screens.at(0);
    EXPECT_EQ(Row(screen, 11), "line 11");
  }
}

// --- Search -------------------------------------------------------------------

std::string SearchDocument() {
  std::string text;
  for (int i = 0; i < 60; ++i) {
    text += "line " + std::to_string(i);
    if (i == 3 || i == 10 || i == 40) text += " foo";
    if (i == 2) text += " bar";
    text += "\r\n";
  }
  return text;
}

TEST(Search, WalksFromHitToHitWithoutWrappingRound) {
  // F7 Enter takes the text left in the dialog, so each repeat looks for foo again below the
  // current top line: 3, 10, 40, then nothing.
  const sim::SimResult result =
      View(SearchDocument(), "F7 \"foo\" Enter snap F7 Enter snap F7 Enter snap F7 Enter snap Esc");
  ASSERT_EQ(result.screens.size(), 4u);
  EXPECT_EQ(Row(result.screens[0], 0), "line 3 foo");
  EXPECT_EQ(Row(result.screens[1], 0), "line 10 foo");
  EXPECT_EQ(Row(result.screens[2], 0), "line 40 foo");
  EXPECT_EQ(Row(result.screens[3], 0), "line 40 foo") << "no further hit: the view stays";
  ASSERT_EQ(result.pauses.size(), 1u) << "the not-found popup, once";
  EXPECT_EQ(result.pauses[0].milliseconds, 1000);
}

TEST(Search, TheHitIsMarkedOnceInTheBarAttribute) {
  // Down and Up bring the same line back to the top through fresh drawing, which must leave the
  // mark out.
  const sim::SimResult result = View(SearchDocument(), "F7 \"foo\" Enter snap Down Up snap Esc");
  const sim::Screen& hit = result.screens[0];
  // The words before foo and their blanks take 7 cells, foo the next 3, and the last cell checked
  // shows that the mark ends there.
  EXPECT_EQ(Attrs(hit, 0, 0, 11), Repeat("1E", 7) + Repeat("5F", 3) + "1E");
  EXPECT_EQ(Attrs(result.screens[1], 0, 0, 11), Repeat("1E", 11))
      << "the next drawing shows no mark";
}

TEST(Search, ANewTextStartsFromTheTop) {
  const sim::SimResult result =
      View(SearchDocument(), "F7 \"foo\" Enter F7 Enter F7 CtrlDel \"bar\" Enter snap Esc");
  EXPECT_EQ(Row(result.screens[0], 0), "line 2 bar");
}

TEST(Search, AHitNearTheEnd) {
  std::string text = Lines(98, LastLine::Ended) + "line 98 needle\r\nline 99";
  const sim::SimResult result = View(text, "F7 \"needle\" Enter snap Down snap PgDn snap Esc");
  ASSERT_EQ(result.screens.size(), 3u);
  EXPECT_EQ(Row(result.screens[0], 0), "line 98 needle");
  EXPECT_EQ(Row(result.screens[0], 1), "line 99");
  EXPECT_EQ(Row(result.screens[0], 2), "") << "rows past the end are blank";
  // The count of stores is the same in both screens, which shows that nothing was redrawn, not
  // just that the same text is there.
  EXPECT_EQ(result.screens[1].videoStores, result.screens[0].videoStores) << "Down does nothing";
  EXPECT_EQ(Row(result.screens[2], 0), "line 76") << "PageDown goes back to the last full page";
}

TEST(Search, ANewTextRightAfterAHitStartsAtTheSecondLine) {
  const std::string text = "alpha\r\nbeta\r\nbeta\r\n";
  // With no hit on screen the first line is examined ...
  EXPECT_EQ(Row(View(text, "F7 \"alpha\" Enter snap Esc").screens[0], 0), "alpha");
  // ... but right after a hit the search begins after the top line, which a
  // new text sets to the first line: alpha is not found again.
  const sim::SimResult result = View(text, "F7 \"beta\" Enter F7 CtrlDel \"alpha\" Enter snap Esc");
  EXPECT_EQ(result.pauses.size(), 1u);
  EXPECT_EQ(Row(result.screens[0], 0), "alpha") << "the view went to the top all the same";
}

struct SearchCase {
  const char* name;
  std::string document;
  std::string keys;  // typed into the dialog
  bool found;
  const char* topRow;  // row 0 afterwards
};

TEST(Search, WhatCountsAsAMatch) {
  // With 78 dots only ab of the text lies in the first 80 bytes; with 75 dots it ends on byte 80
  // exactly and is found. The string with a zero byte is given its length, 14, because it would
  // end at the zero otherwise; its hit is the second line, as the first xyz comes after the zero.
  const std::vector<SearchCase> cases = {
      {"a match in the top line itself", "needle\r\nx\r\n", "\"needle\"", true, "needle"},
      {"only the first 80 bytes count", "x\r\n" + std::string(78, '.') + "abcde\r\n", "\"abcde\"",
       false, "x"},
      {"within the first 80 bytes", "x\r\n" + std::string(75, '.') + "abcde\r\n", "\"abcde\"", true,
       "...........................................................................abcde"},
      {"case matters", "Abc\r\nabc\r\n", "\"abc\"", true, "abc"},
      {"a space does not match a tab", "a\tb\r\na b\r\n", "\"a b\"", true, "a b"},
      {"a zero byte ends what is examined", std::string("abc\0xyz\r\nxyz\r\n", 14), "\"xyz\"", true,
       "xyz"},
      {"the last line without a line end", "one\r\ntwo", "\"two\"", true, "two"},
      {"an empty text matches the first line", "first\r\nsecond\r\n", "", true, "first"},
  };
  for (const SearchCase& c : cases) {
    const sim::SimResult result = View(c.document, "F7 " + c.keys + " Enter snap Esc", {"/g"});
    EXPECT_EQ(Row(result.screens[0], 0), c.topRow) << c.name;
    // The top row alone can't tell a miss from a hit on the first line, so the pause of the
    // not-found popup decides.
    EXPECT_EQ(result.pauses.size(), c.found ? 0u : 1u) << c.name;
  }
}

TEST(Search, NotFoundPopupAndEsc) {
  const sim::SimResult result = View(Lines(50, LastLine::Ended), "Down F7 \"zzz\" Esc snap Esc");
  ASSERT_EQ(result.pauses.size(), 1u) << "Esc in the dialog shows the popup all the same";
  const sim::Screen& popup = result.pauses[0].screen;
  EXPECT_EQ(Cells(popup, 10, 15, 51), "┌─────────────────────────────────────────────────┐");
  EXPECT_EQ(Cells(popup, 11, 15, 51), "│     Nie znaleziono żadnego wystąpienia !!!      │");
  EXPECT_EQ(Cells(popup, 12, 15, 51), "└─────────────────────────────────────────────────┘");
  EXPECT_EQ(Row(result.screens[0], 0), "line 1") << "topLine unchanged, page redrawn";
}

// A screen narrower than the box: the field's first column stays on it, so
// what is typed first shows.
TEST(Search, TheFieldStartsOnANarrowScreen) {
  // Both widths are below the 42 columns of the box, whose usual place starts at column 18.
  for (const uint16_t columns : {uint16_t{40}, uint16_t{30}}) {
    sim::SimOptions options = testing_support::Options({}, "F7 \"xyz\" snap Esc Esc");
    TempFile doc("a\r\n");
    options.programArguments = {doc.path()};
    options.adapter.columns = columns;
    const sim::Screen screen = RunDocview(options).screens.at(0);
    EXPECT_EQ(Cells(screen, 11, 0, 5), "│xyz ") << columns;
    EXPECT_EQ(Cells(screen, 10, 0, 2), "┌─") << columns;
    // The frame takes column 0 and the three letters columns 1 to 3, so the cursor waits in column
    // 4.
    EXPECT_EQ(screen.cursorColumn, 4) << columns;
  }
  // Wide enough for the box: where it always was.
  const sim::Screen screen = View("a\r\n", "F7 \"xyz\" snap Esc Esc").screens.at(0);
  EXPECT_EQ(Cells(screen, 11, 18, 5), "│xyz ");
}

TEST(Search, DialogPlaceAndTheTextAsTyped) {
  // Typed on a Mazovia screen (92h is the letter l with stroke there), found
  // in a Latin 2 document (88h); the next dialog shows it as typed.
  const std::string document = "a\r\nna\x88\xA2g\r\nx\r\nna\x88\xA2g\r\ny\r\n";
  // One F4 makes the display Mazovia, and 0x92 types that code directly. The search matches across
  // the two standards, while the dialog must keep the code typed and not the 88h of the document.
  const sim::SimResult result = View(document, "F4 F7 0x92 Enter snap F7 snap Enter snap Esc");
  ASSERT_EQ(result.screens.size(), 3u);
  EXPECT_EQ(Row(result.screens[0], 0).substr(0, 2), "na");
  const sim::Screen& dialog = result.screens[1];
  // B3h is the upright of the frame and BFh its upper right corner, at columns 18 and 59: a box of
  // 42 columns.
  EXPECT_EQ(dialog.CharacterAt(11, 18), 0xB3) << "the box spans 1-based columns 19 to 60";
  EXPECT_EQ(dialog.CharacterAt(11, 19), 0x92) << "the field shows the letter as typed";
  EXPECT_EQ(dialog.CharacterAt(10, 59), 0xBF);
  EXPECT_EQ(dialog.cursorShape, pc::CursorShape::Underline);
  EXPECT_EQ(Row(result.screens[2], 1), "y") << "the same text walks on to the next hit";
}

TEST(Search, OnAnAsciiScreenTheLinesMatchAsShown) {
  // The literal is split before d, which is a hex digit and would otherwise be read as part of the
  // escape for A2h.
  const std::string document =
      "x\r\nmiasto \x9D\xA2"
      "d\xAB\r\n";
  const std::string ascii = "F4 F4 F4 F4 F4 F4 F4 ";
  // The text typed is plain ASCII while the document holds Latin 2 codes, so comparing with the
  // raw bytes would miss; the line has to be matched in its converted form.
  const sim::SimResult result = View(document, ascii + "F7 \"Lodz\" Enter snap Esc");
  EXPECT_EQ(Row(result.screens[0], 0), "miasto Lodz");
  EXPECT_EQ(Attrs(result.screens[0], 0, 6, 6), "1E5F5F5F5F1E");
}

struct EditCase {
  const char* name;
  std::string keys;
  std::string field;  // what the next dialog opens with
};

TEST(Search, TheInputBoxEditsTheText) {
  // The longest edit, step by step: after abcd, Left puts the cursor before d, Backspace removes
  // c, Right moves to the end, where Del has nothing to remove, Home goes to the front and Del
  // removes a, leaving bd.
  const std::vector<EditCase> cases = {
      {"adding mode", "\"abc\" Home \"x\"", "xabc"},
      {"overwrite mode", "\"abc\" Home Ins \"xy\"", "xyc"},
      {"Backspace, Left, Right, Del", "\"abcd\" Left Backspace Right Del Home Del", "bd"},
      {"End and Ctrl+Del", "\"abc\" CtrlDel \"q\" End \"r\"", "qr"},
      {"39 characters at most", "\"" + std::string(45, 'k') + "\"", std::string(39, 'k')},
  };
  for (const EditCase& c : cases) {
    // The edited text is read back from the next dialog, so each case also shows that Enter keeps
    // it.
    const sim::Screen dialog =
        View("x\r\n", "F7 " + c.keys + " Enter F7 snap Esc Esc", {"/g"}).screens[0];
    std::string field;
    for (uint16_t column = 19; column < 19 + 40; ++column) {
      field += static_cast<char>(dialog.CharacterAt(11, column));
    }
    EXPECT_EQ(field, c.field + std::string(40 - c.field.size(), ' ')) << c.name;
  }
  // Esc keeps the old text.
  const sim::Screen dialog =
      View("x\r\n", "F7 \"old\" Enter F7 CtrlDel \"new\" Esc F7 snap Esc Esc", {"/g"}).screens[0];
  EXPECT_EQ(dialog.CharacterAt(11, 19), 'o');
}

// --- Printer dialog -----------------------------------------------------------

const std::vector<std::string> kDialogRows = {
    "┌─────────────────────────────┐",   "│ Proszę wybrać standard      │",
    "│ polskich liter na drukarce: │",   "│                             │",
    "│ 1. Latin 2                  │",   "│ 2. Mazovia                  │",
    "│ 3. DHN                      │",   "│ 4. CSK                      │",
    "│ 5. Cyfromat                 │",   "│ 6. Microvex                 │",
    "│ 7. Windows 3.1              │",   "│ 8. Brak polskich liter      │",
    "│ 9. Polskie litery \"udawane\" │", "└─────────────────────────────┘",
};

// The dialog row (0..8) shown selected, or -1.
int SelectedChoice(const sim::Screen& screen) {
  int selected = -1;
  for (int choice = 0; choice < 9; ++choice) {
    // The nine choices are on rows 9 to 17. All 29 cells between the frame columns must have the
    // bar attribute, so a bar drawn short gives -1.
    if (Attrs(screen, static_cast<uint16_t>(9 + choice), 26, 29) == Repeat("0F", 29)) {
      selected = choice;
    }
  }
  return selected;
}

TEST(PrinterDialog, RowsAndPlace) {
  const sim::Screen screen = View("x\r\n", "F5 snap Esc Esc").screens[0];
  for (uint16_t i = 0; i < 14; ++i) EXPECT_EQ(Cells(screen, 5 + i, 25, 31), kDialogRows[i]) << i;
  EXPECT_EQ(Attrs(screen, 9, 25, 31), "5F" + Repeat("0F", 29) + "5F") << "the frame keeps the bar";
  EXPECT_EQ(Attrs(screen, 10, 25, 31), Repeat("5F", 31));
}

TEST(PrinterDialog, StartsAtTheDisplayStandard) {
  // Zero to seven presses of F4 cover choices 0 to 7. Choice 8 is not a starting place here; other
  // tests reach it with Down or the digit 9.
  for (int display = 0; display < 8; ++display) {
    const sim::Screen screen = View("x\r\n", Repeat("F4 ", display) + "F5 snap Esc Esc").screens[0];
    EXPECT_EQ(SelectedChoice(screen), display);
  }
  // On an ASC screen the letters of row 1 lose their diacritics.
  const sim::Screen ascii = View("x\r\n", Repeat("F4 ", 7) + "F5 snap Esc Esc").screens[0];
  EXPECT_EQ(Cells(ascii, 6, 25, 31), "│ Prosze wybrac standard      │");
}

TEST(PrinterDialog, KeysMoveTheSelectionWithinItsBounds) {
  // Ten Downs are two more than the 8 steps from the first choice to the last.
  const sim::SimResult result = View(
      "x\r\n", "F5 Up snap " + Repeat("Down ", 10) + "snap 0x30 0x61 Left Right F1 snap Esc Esc");
  EXPECT_EQ(SelectedChoice(result.screens[0]), 0) << "Up on the first choice";
  EXPECT_EQ(SelectedChoice(result.screens[1]), 8) << "Down stops at the last";
  EXPECT_EQ(SelectedChoice(result.screens[2]), 8)
      << "0, a letter, Left, Right and F1 change nothing";
  EXPECT_EQ(result.printerSent.size(), 0u) << "Esc prints nothing";
}

TEST(PrinterDialog, ADigitChoosesAfterHalfASecond) {
  for (int digit = 1; digit <= 9; ++digit) {
    // The digit is appended to give its ASCII code, so 5 becomes 0x35 and must select choice 4.
    // The empty document leaves just the form feed, 0Ch, to be sent.
    const sim::SimResult result = View("", "F5 0x3" + std::to_string(digit) + " Esc");
    ASSERT_EQ(result.pauses.size(), 1u) << digit;
    EXPECT_EQ(result.pauses[0].milliseconds, 500);
    EXPECT_EQ(SelectedChoice(result.pauses[0].screen), digit - 1) << digit;
    EXPECT_EQ(Hex(result.printerSent), "0C") << digit;
  }
}

// --- Printing -----------------------------------------------------------------

struct PrintCase {
  const char* name;
  std::string document;
  std::string keys;  // after F5
  std::string status;
  std::string write;
  std::string sent;
};

TEST(Printing, BytesSentForEachCase) {
  // Status and write are lists of answers, one used for each call, with the last one repeated. The
  // status is asked for before printing starts and again before each byte of text, so 90,90,08
  // lets a through and stops at b. Write answers 20,20,90 send a three times; b and the form feed
  // then get the repeated 90. A form feed answered 00 is sent again, hence 0C three times for
  // 90,00,00,90.
  const std::vector<PrintCase> cases = {
      {"Latin 2 in Mazovia", "\x9D\r\n\tA", "0x32", "90", "90", "9C0D0A09410C"},
      {"Lodz unchanged in every standard", "Lodz", "0x39", "90", "90", "4C6F647A0C"},
      {"overstruck letters",
       "\x9D\xA2"
       "d\xAB",
       "0x39", "90", "90", "4C082F6F0827647A08270C"},
      {"Z dot and Z acute in ASC", "\xBD\x8D", "0x38", "90", "90", "5A5A0C"},
      {"an empty document: the form feed only", "", "Enter", "90", "90", "0C"},
      {"a zero byte prints like any other", std::string("a\0b", 3), "0x31", "90", "90", "6100620C"},
      {"printer not selected", "abc", "0x31", "00", "90", ""},
      {"I/O error before the second byte", "abc", "0x31", "90,90,08", "90", "61"},
      {"time-out before the first byte", "abc", "0x31", "90,01", "90", ""},
      {"out of paper: the same byte again", "ab", "0x31", "90", "20,20,90", "616161620C"},
      {"out of paper, then Esc", "ab", "0x31 Esc", "90", "20", "61"},
      {"form feed repeated while answered 00", "a", "0x31", "90", "90,00,00,90", "610C0C0C"},
      {"Esc between bytes", "abc", "0x31 Esc", "90", "90", "61"},
      {"other keys are dropped", "abc", "0x31 0x78", "90", "90", "6162630C"},
  };
  for (const PrintCase& c : cases) {
    TempFile doc(c.document);
    // No key after the script's own: printing would take it as typed ahead.
    sim::SimOptions options = Options({doc.path()}, "F5 " + c.keys);
    options.printerStatus = c.status;
    options.printerWrite = c.write;
    const sim::SimResult result = RunDocview(options);
    EXPECT_EQ(Hex(result.printerSent), c.sent) << c.name;
    EXPECT_TRUE(result.keysExhausted) << c.name << ": back in the viewer, waiting for a key";
  }
}

TEST(Printing, APrinterStuckForEverWaitsForAKey) {
  // Out of paper (or a form feed answered 00h) for ever, and no key left:
  // only Esc could end it, so the run ends as waiting for a key.
  for (const char* writes : {"20", "90,00"}) {
    TempFile doc("a");
    sim::SimOptions options = Options({doc.path()}, "F5 0x31");
    // With 20 the letter a is never accepted; with 90,00 it is, and then the form feed is repeated
    // without end.
    options.printerWrite = writes;
    const sim::SimResult result = RunDocview(options);
    EXPECT_TRUE(result.keysExhausted) << writes;
    EXPECT_GT(result.printerSent.size(), 1000u) << writes << ": the byte was sent again and again";
  }
  // A long printout after the last key is not taken for one.
  TempFile doc(std::string(50000, 'x'));
  const sim::SimResult result = RunDocview(Options({doc.path()}, "F5 0x31"));
  EXPECT_EQ(result.printerSent.size(), 50001u);
}

TEST(Printing, TheEmbeddedDocumentExactly) {
  const std::string document = "osadzony\r\ntekst";
  // The header words after MZ say 0 bytes in the last page and 2 pages of 512, so the program
  // image ends at 1024. The filler brings the file to that length, 2 + 4 + 1018, and the document
  // begins right behind it.
  std::string exe =
      "MZ" + std::string("\x00\x00\x02\x00", 4) + std::string(1018, '\x77') + document;
  TempFile shipped(exe, "viewer.exe");
  sim::SimOptions options = Options({}, "F5 0x31");
  options.executablePath = shipped.path();
  EXPECT_EQ(Hex(RunDocview(options).printerSent), Hex(document) + "0C");
}

TEST(Printing, PortMessageAndPageAfterwards) {
  TempFile doc(Lines(100, LastLine::Ended));
  // PgDn comes first so that the page restored afterwards differs from the opening one. The first
  // snap is taken while printing, and the Esc after it stops the printing.
  sim::SimOptions options = Options({"/lpt3", doc.path()}, "PgDn F4 F5 0x31 snap Esc snap Esc");
  const sim::SimResult result = RunDocview(options);
  // Ports count from 0, so /lpt3 is port 2.
  EXPECT_EQ(result.printerPorts, std::vector<uint16_t>{2});
  ASSERT_EQ(result.screens.size(), 2u);
  // The message in the display standard (Mazovia: 91h for the e with ogonek).
  EXPECT_EQ(Hex(std::vector<uint8_t>(result.screens[0].characters.begin() + 24 * 80,
                                     result.screens[0].characters.begin() + 24 * 80 + 14)),
            Hex(std::string("Drukuj\x91...    ")));
  EXPECT_EQ(Row(result.screens[1], 0), "line 24") << "the page shown before F5";
}

}  // namespace
