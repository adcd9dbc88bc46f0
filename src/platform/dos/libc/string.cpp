// The byte and string functions of the C subset, on the 386's string
// instructions: a REP MOVSD or REPNE SCASB does in one instruction what a
// loop does in five a byte. DS = ES = SS throughout, and the direction flag
// is clear between calls, as the compiler expects.
#include <cstdint>
#include <cstring>

extern "C" {

// Double words, then the bytes left.
void* memcpy(void* to, const void* from, size_t count) {
  void* t = to;
  size_t words = count >> 2;
  asm volatile(
      "rep movsl\n\t"
      "movl %3, %%ecx\n\t"
      "rep movsb"
      : "+D"(t), "+S"(from), "+c"(words)
      : "r"(count & 3u)
      : "memory");
  return to;
}

void* memmove(void* to, const void* from, size_t count) {
  if (to <= from || static_cast<const uint8_t*>(from) + count <= to) return memcpy(to, from, count);
  // Overlapping with the destination above: copy from the end down.
  void* t = static_cast<uint8_t*>(to) + count - 1;
  const void* f = static_cast<const uint8_t*>(from) + count - 1;
  asm volatile("std\n\trep movsb\n\tcld" : "+D"(t), "+S"(f), "+c"(count) : : "memory", "cc");
  return to;
}

void* memset(void* to, int value, size_t count) {
  void* t = to;
  asm volatile("rep stosb" : "+D"(t), "+c"(count) : "a"(value) : "memory");
  return to;
}

int memcmp(const void* a, const void* b, size_t count) {
  if (count == 0) return 0;
  bool equal = false;
  asm volatile("repe cmpsb" : "+S"(a), "+D"(b), "+c"(count), "=@ccz"(equal) : : "memory");
  if (equal) return 0;
  // Both pointers stand one past the bytes that differed.
  const uint8_t x = static_cast<const uint8_t*>(a)[-1];
  const uint8_t y = static_cast<const uint8_t*>(b)[-1];
  return x < y ? -1 : 1;
}

void* memchr(const void* bytes, int value, size_t count) {
  if (count == 0) return nullptr;
  bool found = false;
  const void* at = bytes;
  asm volatile("repne scasb" : "+D"(at), "+c"(count), "=@ccz"(found) : "a"(value) : "memory");
  return found ? const_cast<uint8_t*>(static_cast<const uint8_t*>(at) - 1) : nullptr;
}

size_t strlen(const char* text) {
  return static_cast<size_t>(static_cast<const char*>(memchr(text, 0, 0xFFFFu)) - text);
}

int strncmp(const char* a, const char* b, size_t count) {
  for (; count > 0; --count, ++a, ++b) {
    const auto x = static_cast<uint8_t>(*a);
    const auto y = static_cast<uint8_t>(*b);
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
  return 0;
}

int strcmp(const char* a, const char* b) {
  return strncmp(a, b, SIZE_MAX);
}

char* strchr(const char* text, int character) {
  const auto wanted = static_cast<char>(character);
  for (;; ++text) {
    if (*text == wanted) return const_cast<char*>(text);
    if (*text == '\0') return nullptr;
  }
}

// Each place where the first byte of `part` occurs, then the rest compared.
char* strstr(const char* text, const char* part) {
  const size_t length = strlen(part);
  if (length == 0) return const_cast<char*>(text);
  size_t left = strlen(text);
  while (left >= length) {
    const auto* first = static_cast<const char*>(memchr(text, part[0], left - length + 1));
    if (first == nullptr) return nullptr;
    if (memcmp(first + 1, part + 1, length - 1) == 0) return const_cast<char*>(first);
    left -= static_cast<size_t>(first - text) + 1;
    text = first + 1;
  }
  return nullptr;
}

char* strpbrk(const char* text, const char* set) {
  for (; *text != '\0'; ++text) {
    if (strchr(set, static_cast<uint8_t>(*text)) != nullptr) return const_cast<char*>(text);
  }
  return nullptr;
}

}  // extern "C"
