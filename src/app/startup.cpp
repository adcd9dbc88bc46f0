#include "app/startup.h"

#include <cstdio>
#include <cstring>

#include "app/document_source.h"
#include "app/executable_image.h"
#include "app/options.h"
#include "app/version.h"
#include "app/viewer_loop.h"
#include "document/line_index.h"
#include "letters/font_loader.h"
#include "letters/letter_tables.h"
#include "platform/pc.h"
#include "platform/pc_facts.h"
#include "records/records.h"
#include "records/writable_settings.h"
#include "screen/bios_screen.h"
#include "screen/text_screen.h"

namespace docview {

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

int Finish(Holdings& held, int status, const char* message) {
  pc::FarRelease(held.index);
  pc::CloseFile(held.file);
  if (message != nullptr) std::puts(message);
  return status;
}

void SetMonochromeAttributes(ViewerSettings& written) {
  written.textAttr = 0x0F;
  written.barAttr = 0x70;
  written.selectionAttr = 0x0F;
}

enum class ArgumentsResult : uint8_t { Continue, Ended };

// Steps 4: options and document file names, left to right.
ArgumentsResult ExamineArguments(int argc, const char* const* argv, Holdings& held, int& status) {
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
        status = Finish(held, kExitOk, nullptr);
        return ArgumentsResult::Ended;
      case ArgumentKind::PrinterPort:
        written.printerPort = argument.value;
        break;
      case ArgumentKind::Monochrome:
        SetMonochromeAttributes(written);
        break;
      case ArgumentKind::FileName: {
        // Unix names are case-sensitive: the file opens as typed, and only
        // the name shown is lower-cased.
        pc::CloseFile(held.file);
        held.file = pc::OpenReadFile(argv[i]);
        if (held.file == nullptr) {
          status = Finish(held, kExitCannotOpen, nullptr);
          return ArgumentsResult::Ended;
        }
        MakeDisplayName(argv[i], held.displayName);
        written.documentStart = 0;
        break;
      }
    }
  }
  return ArgumentsResult::Continue;
}

// Step 5: the document appended to the program's own executable.
ArgumentsResult OpenEmbeddedDocument(Holdings& held, int& status) {
  held.file = pc::OpenReadFile(pc::ExecutablePath());
  if (held.file == nullptr) {
    status = Finish(held, kExitCannotOpen, nullptr);
    return ArgumentsResult::Ended;
  }
  WritableSettings().documentStart = EmbeddedDocumentStart(held.file);
  if (FileLength(held.file) <= settings.documentStart) {
    status = Finish(held, kExitOk, kNoDocument);
    return ArgumentsResult::Ended;
  }
  std::memcpy(held.displayName, kEmbeddedName, std::strlen(kEmbeddedName) + 1);
  return ArgumentsResult::Continue;
}

// Step 6: monochrome settings, or the font step.
void ExamineDisplay(const Holdings& held) {
  ViewerSettings& written = WritableSettings();
  if (pc::PeekByte(pc::kBiosDataSegment, pc::bda::kVideoMode) == pc::kMonoTextMode) {
    written.videoSegment = pc::kMonoTextSegment;
    written.textAttr = 0x07;
    written.barAttr = 0x70;
    written.selectionAttr = 0x0F;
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

}  // namespace

int DocviewMain(int argc, const char* const* argv) {
  ResetRecords();
  ViewerSettings& written = WritableSettings();
  Holdings held;
  int status = kExitOk;
  CompleteVersionText(written.versionText);

  if (ExamineArguments(argc, argv, held, status) == ArgumentsResult::Ended) return status;
  if (held.file == nullptr && OpenEmbeddedDocument(held, status) == ArgumentsResult::Ended) {
    return status;
  }
  // Latin 2 unless the machine knows better (the terminal's --standard).
  state.documentStandard = pc::DocumentLetterStandard(held.file);
  ExamineDisplay(held);

  int16_t count = CountLines(held.file);
  if (count < 0) return Finish(held, kExitOk, kNoMemory);
  if (count > MaxLines) count = MaxLines;
  held.index = pc::FarAllocateEntries(static_cast<uint16_t>(count + 1));
  if (held.index == nullptr) return Finish(held, kExitOk, kNoMemory);
  std::fseek(held.file, static_cast<long>(settings.documentStart), SEEK_SET);
  const int16_t lines = BuildLineIndex(held.index, held.file, count);
  if (lines < 0) return Finish(held, kExitOk, kNoMemory);
  written.lineCount = static_cast<uint16_t>(lines);
  written.documentCut = CutOf(held);

  written.textRows = static_cast<uint16_t>(BiosScreenRows() - 1);
  written.screenColumns = BiosScreenColumns();
  pc::SetCursorShape(pc::CursorShape::Hidden);
  const uint8_t startAttribute = pc::TextAttribute();

  const int16_t loop = ViewerLoop(held.file, held.index, settings.lineCount, held.displayName);

  pc::SetCursorShape(pc::CursorShape::Underline);
  ClearScreen(startAttribute);
  pc::SetTextAttribute(startAttribute);
  return Finish(held, kExitOk, loop < 0 ? kNoMemory : nullptr);
}

}  // namespace docview
