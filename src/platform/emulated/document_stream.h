// The stream a document is read through. The core reads a document with the
// C library's fseek and fread, a seek for every line it shows; the C
// library's own buffered file makes each of those seeks a system call, even
// inside its buffer. This stream keeps the position itself and reads with
// pread: a seek is no system call, and neither is a read of bytes the
// buffer still holds.
#pragma once

#include <cstdint>
#include <cstdio>

namespace emu {

// Bytes of the file a stream holds at once; a power of two, as the C
// library reads in blocks of its buffer's size.
constexpr size_t kDocumentBufferBytes = 16 * 1024;

// A stream reading the regular file at `path`; nullptr when it cannot be
// opened or is not a regular file. Closed with fclose.
std::FILE* OpenDocumentStream(const char* path);
// The same for the file open on `fd`, which the stream then owns (closed
// when no stream can be made of it).
std::FILE* DocumentStreamOf(int fd);

// The reads of the file that every document stream has made so far.
uint64_t DocumentStreamFileReads();

}  // namespace emu
