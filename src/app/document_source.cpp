/*
 * Reduces a path to a lower-case short name in one pass that remembers where the last component
 * and its last dot begin.
 */
#include "app/document_source.h"

#include <cstring>

#include "invocation/ascii.h"

namespace docview {

namespace {

bool IsSeparator(char c) {
  return c == '/' || c == '\\' || c == ':';
}

void CopyLower(char* to, const char* from, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) to[i] = LowerAscii(from[i]);
  to[count] = '\0';
}

}  // namespace

void MakeDisplayName(const char* argument, char* displayName) {
  const char* name = argument;
  const char* dot = nullptr;
  for (const char* p = argument; *p != '\0'; ++p) {
    if (IsSeparator(*p)) {
      name = p + 1;
      // A dot in a directory name starts no extension: C:\A.B\README gives readme.
      dot = nullptr;
    } else if (*p == '.') {
      dot = p;
    }
  }
  const size_t nameLength = dot != nullptr ? static_cast<size_t>(dot - name) : std::strlen(name);
  const uint16_t nameCopied = static_cast<uint16_t>(nameLength < 8 ? nameLength : 8);
  CopyLower(displayName, name, nameCopied);
  if (dot != nullptr) {
    const size_t extLength = std::strlen(dot);
    // Starts on the zero the first copy wrote; 8 + 4 characters and the final zero take at most 13
    // bytes.
    CopyLower(displayName + nameCopied, dot, static_cast<uint16_t>(extLength < 4 ? extLength : 4));
  }
}

}  // namespace docview
