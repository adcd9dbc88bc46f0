// How a file named as the document becomes one the core can read and
// position: a regular file as it is; with streams accepted, also a pipe, a
// FIFO, a socket, or a regular file that reports no size but has bytes
// (procfs, sysfs), each copied first into an unlinked temporary file that
// goes with the process however it ends. Directories and devices are
// refused.
//
// With a letter standard asked for, a document in one of the seven opens
// as it is, in that standard; an ISO-8859-2 or UTF-8 one is converted into
// Latin 2 on the way in, through the same temporary copy; "auto" takes the
// detector's guess from the first bytes. The file itself is never touched.
//
// A copy holds at most what the viewer can show: the bytes up to the line
// feed that ends the last line the index takes, one byte more, which tells
// start-up the document was cut there, and never more than 4 GiB; the rest
// of a stream is left unread.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>

#include "platform/emulated/frontend.h"
#include "platform/emulated/standard_names.h"

namespace emu {

// The most a copy holds, beyond which no offset of the line index reaches.
constexpr uint64_t kMostCopiedBytes = uint64_t{1} << 32;

struct DocumentRequest {
  bool acceptStreams = false;
  std::optional<StandardChoice> standard;  // none: the bytes as stored, in no standard
  // Told before a document is copied (front ends that could never show it
  // leave the run there, before anything is read); may be null.
  Frontend* frontend = nullptr;
  uint64_t mostCopiedBytes = kMostCopiedBytes;  // smaller only in tests
};

// What the opening found besides the file.
struct DocumentFacts {
  uint16_t letterStandard = 0;  // LAT..WIN, as docview::LetterStandard
  bool copyFailed = false;      // the failure was the temporary copy's ($TMPDIR)
};

// Where copies are made: $TMPDIR, or /tmp when that is unset or empty.
const char* TemporaryDirectory();

// The file opened for reading; nullptr with errno set when `path` cannot
// be a document.
std::FILE* OpenDocumentFile(const char* path, const DocumentRequest& request, DocumentFacts& facts);

}  // namespace emu
