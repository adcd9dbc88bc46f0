// A self-displaying document: the viewer's executable image, zero bytes up
// to the next multiple of 512, then the document, exactly where the viewer
// looks for one (the end of its image, rounded up to 512 bytes).
#pragma once

#include <string>

namespace embed {

// Writes `output` from `viewer` and `document`, made executable. A viewer
// that carries a document already gives only its image. Refuses an output
// that is one of the inputs (the same file under any name). False with
// `error` set, in Polish, on failure; `output` is then left as it was.
bool EmbedDocument(const std::string& document, const std::string& output,
                   const std::string& viewer, std::string& error);

// The docview beside the running program.
std::string DefaultViewer();

}  // namespace embed
