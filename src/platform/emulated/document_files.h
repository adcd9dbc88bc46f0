// How a file named as the document becomes one the core can read and
// position: a regular file as it is; with streams accepted, also a pipe, a
// FIFO, a socket, or a regular file that reports no size but has bytes
// (procfs, sysfs), each copied first, as it is, into an unlinked temporary
// file that goes with the process however it ends. Directories and devices
// are refused.
#pragma once

#include <cstdio>

namespace emu {

// The file opened for reading, bytes as stored; nullptr with errno set
// when `path` cannot be a document.
std::FILE* OpenDocumentFile(const char* path, bool acceptStreams);

}  // namespace emu
