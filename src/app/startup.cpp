#include "app/startup.h"

#include <cstdio>
#include <cstring>

#include "app/document_source.h"
#include "app/version.h"
#include "app/viewer_loop.h"
#include "document/line_index.h"
#include "invocation/executable_image.h"
#include "invocation/options.h"
#include "letters/font_loader.h"
#include "letters/letter_tables.h"
#include "platform/pc.h"
#include "platform/pc_facts.h"
#include "records/records.h"
#include "records/writable_settings.h"
#include "screen/bios_screen.h"
#include "screen/text_screen.h"

namespace docview {

void MeasureScreen() {
  ViewerSettings& written = WritableSettings();
  written.textRows = static_cast<uint16_t>(BiosScreenRows() - 1);
  written.screenColumns = BiosScreenColumns();
}

namespace {

constexpr const char* kNoMemory = "Brak pamieci !";
// The original prints LF CR after the text, then its line end.
constexpr const char* kNoDocument = "Podaj nazwe pliku wejsciowego.\n\r";

// What start-up holds for the run; released on every way out.
struct Holdings {
  std::FILE* file = nullptr;
  pc::FarBlock* index = nullptr;
  bool fontLoading = true;
  char displayName[kDisplayNameBytes] = {};
};

// How a run ends: its exit status and the message printed once everything
// is released. A step that lets the run go on answers kGoOn.
struct Ending {
  bool ends = false;
  int status = kExitOk;
  const char* message = nullptr;
};
constexpr Ending kGoOn{};

constexpr Ending EndWith(int status, const char* message = nullptr) {
  return Ending{true, status, message};
}

int Finish(Holdings& held, const Ending& ending) {
  pc::FarRelease(held.index);
  pc::CloseFile(held.file);
  if (ending.message != nullptr) std::puts(ending.message);
  return ending.status;
}

// Black on white: /m asks for it on any adapter and writes the text bright;
// a monochrome adapter writes it in normal intensity. The bars are alike.
constexpr uint8_t kBrightMonochromeText = 0x0F;
constexpr uint8_t kNormalMonochromeText = 0x07;

void SetMonochromeAttributes(ViewerSettings& written, uint8_t text) {
  written.textAttr = text;
  written.barAttr = 0x70;
  written.selectionAttr = 0x0F;
}

// Options and document file names, left to right: a later file name takes
// the place of an earlier one, and /v ends the run where it stands.
Ending ExamineArguments(int argc, const char* const* argv, Holdings& held) {
  ViewerSettings& written = WritableSettings();
  for (int i = 1; i < argc; ++i) {
    const Argument argument = ClassifyArgument(argv[i]);
    switch (argument.kind) {
      case ArgumentKind::FontOff:
        held.fontLoading = false;
        break;
      case ArgumentKind::TabWidth:
        written.tabWidth = argument.value;
        break;
      case ArgumentKind::Ignored:
        break;
      case ArgumentKind::Version:
        PrintVersionAndOptions(settings.versionText);
        return EndWith(kExitOk);
      case ArgumentKind::PrinterPort:
        written.printerPort = argument.value;
        break;
      case ArgumentKind::Monochrome:
        SetMonochromeAttributes(written, kBrightMonochromeText);
        break;
      case ArgumentKind::FileName: {
        // Unix names are case-sensitive: the file opens as typed, and only
        // the name shown is lower-cased.
        pc::CloseFile(held.file);
        held.file = pc::OpenReadFile(argv[i]);
        if (held.file == nullptr) return EndWith(kExitCannotOpen);
        MakeDisplayName(argv[i], held.displayName);
        written.documentStart = 0;
        break;
      }
    }
  }
  return kGoOn;
}

// Without a file name: the document appended to the program's own
// executable, or a word that a name is needed when nothing is appended.
Ending OpenEmbeddedDocument(Holdings& held) {
  held.file = pc::OpenReadFile(pc::ExecutablePath());
  if (held.file == nullptr) return EndWith(kExitCannotOpen);
  WritableSettings().documentStart = EmbeddedDocumentStart(held.file);
  if (FileLength(held.file) <= settings.documentStart) return EndWith(kExitOk, kNoDocument);
  std::memcpy(held.displayName, kEmbeddedName, std::strlen(kEmbeddedName) + 1);
  return kGoOn;
}

// A monochrome adapter: its segment, its attributes and plain letters;
// any other gets the built-in font unless /f turned it off.
void ExamineDisplay(const Holdings& held) {
  ViewerSettings& written = WritableSettings();
  if (pc::PeekByte(pc::kBiosDataSegment, pc::bda::kVideoMode) == pc::kMonoTextMode) {
    written.videoSegment = pc::kMonoTextSegment;
    SetMonochromeAttributes(written, kNormalMonochromeText);
    state.displayStandard = ASC;  // a monochrome adapter has no Polish letters
    return;
  }
  written.charHeight = BiosCharHeight();
  if (held.fontLoading) LoadLetterFont(settings.charHeight);
}

// Why the index holds less than the document, if it does: it ends before
// the file when the line limit cut it, and a file too long for 32-bit
// offsets is indexed only as far as they reach.
uint16_t CutOf(const Holdings& held) {
  if (pc::FarReadEntry(held.index, settings.lineCount) < FileLength(held.file)) {
    return kCutAtLineLimit;
  }
  return FileBeyondOffsets(held.file) ? kCutAtSizeLimit : 0;
}

// The line index of the whole document, or of its first MaxLines lines.
Ending IndexDocument(Holdings& held) {
  ViewerSettings& written = WritableSettings();
  int16_t count = CountLines(held.file);
  if (count < 0) return EndWith(kExitOk, kNoMemory);
  if (count > MaxLines) count = MaxLines;
  held.index = pc::FarAllocateEntries(static_cast<uint16_t>(count + 1));
  if (held.index == nullptr) return EndWith(kExitOk, kNoMemory);
  std::fseek(held.file, static_cast<long>(settings.documentStart), SEEK_SET);
  const int16_t lines = BuildLineIndex(held.index, held.file, count);
  if (lines < 0) return EndWith(kExitOk, kNoMemory);
  written.lineCount = static_cast<uint16_t>(lines);
  written.documentCut = CutOf(held);
  return kGoOn;
}

// The screen taken, the document viewed, the screen given back.
Ending View(const Holdings& held) {
  MeasureScreen();
  pc::SetCursorShape(pc::CursorShape::Hidden);
  const uint8_t startAttribute = pc::TextAttribute();

  const int16_t loop = ViewerLoop(held.file, held.index, settings.lineCount, held.displayName);

  pc::SetCursorShape(pc::CursorShape::Underline);
  ClearScreen(startAttribute);
  pc::SetTextAttribute(startAttribute);
  return EndWith(kExitOk, loop < 0 ? kNoMemory : nullptr);
}

Ending Run(int argc, const char* const* argv, Holdings& held) {
  Ending ending = ExamineArguments(argc, argv, held);
  if (ending.ends) return ending;
  if (held.file == nullptr) {
    ending = OpenEmbeddedDocument(held);
    if (ending.ends) return ending;
  }
  // Latin 2 unless the machine knows better (the terminal's --standard).
  state.documentStandard = static_cast<LetterStandard>(pc::DocumentLetterStandard(held.file));
  ExamineDisplay(held);
  ending = IndexDocument(held);
  if (ending.ends) return ending;
  return View(held);
}

}  // namespace

int DocviewMain(int argc, const char* const* argv) {
  ResetRecords();
  CompleteVersionText(WritableSettings().versionText);
  Holdings held;
  return Finish(held, Run(argc, argv, held));
}

}  // namespace docview
