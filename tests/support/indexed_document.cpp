/*
 * Opens a document, counts its lines, then allocates and builds the index, returning early at the
 * first step that fails. Fields not reached keep their defaults, which shows how far it got.
 */
#include "support/indexed_document.h"

#include "document/line_index.h"
#include "records/writable_settings.h"

namespace testing_support {

IndexedDocument OpenIndexed(const std::string& path) {
  IndexedDocument document;
  document.file = pc::OpenReadFile(path.c_str());
  if (document.file == nullptr) return document;
  document.counted = docview::CountLines(document.file);
  if (document.counted < 0) return document;
  document.index = pc::FarAllocateEntries(static_cast<uint16_t>(document.counted + 1));
  if (document.index == nullptr) return document;
  // Building must begin at documentStart, wherever counting left the file position.
  std::fseek(document.file, static_cast<long>(docview::settings.documentStart), SEEK_SET);
  document.lines = docview::BuildLineIndex(document.index, document.file, document.counted);
  // A negative result must not reach the unsigned lineCount, where -1 would become 65535.
  if (document.lines > 0) {
    docview::WritableSettings().lineCount = static_cast<uint16_t>(document.lines);
  }
  return document;
}

void CloseIndexed(IndexedDocument& document) {
  pc::FarRelease(document.index);
  pc::CloseFile(document.file);
  // Clears the pointers just released and puts both counts back to -1.
  document = IndexedDocument{};
}

}  // namespace testing_support
