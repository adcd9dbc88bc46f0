// A self-displaying document: the viewer's executable image, zero bytes up
// to the next multiple of 512, then the document, exactly where the viewer
// looks for one (the end of its image, rounded up to 512 bytes).
#pragma once

#include <string>

namespace embed {

enum class Outcome : uint8_t {
  Written,
  Refused,  // the arguments cannot make a copy: nothing was touched
  Failed,   // reading or writing went wrong: OUTPUT is as it was
};

// Writes `output` from `viewer` and `document`, made executable, by way of a
// temporary file beside it that is removed on every way out (signals
// included). A viewer that carries a document already gives only its
// image. Refuses: inputs that are not regular files, an empty document, a
// viewer that is not a docview build, an output that is one of the inputs,
// a symbolic link, or anything but a regular file. `error`, in Polish,
// names the files as the user wrote them.
Outcome EmbedDocument(const std::string& document, const std::string& output,
                      const std::string& viewer, std::string& error);

// The docview beside the running program.
std::string DefaultViewer();

}  // namespace embed
