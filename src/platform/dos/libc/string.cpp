// The byte and string functions of the C subset, as plain loops.
#include <cstdint>
#include <cstring>

// GCC would turn these loops back into calls to themselves.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("no-tree-loop-distribute-patterns")
#endif

extern "C" {

void* memcpy(void* to, const void* from, size_t count) {
  auto* t = static_cast<uint8_t*>(to);
  const auto* f = static_cast<const uint8_t*>(from);
  while (count-- > 0) *t++ = *f++;
  return to;
}

void* memmove(void* to, const void* from, size_t count) {
  auto* t = static_cast<uint8_t*>(to);
  const auto* f = static_cast<const uint8_t*>(from);
  if (t < f) {
    while (count-- > 0) *t++ = *f++;
  } else {
    while (count-- > 0) t[count] = f[count];
  }
  return to;
}

void* memset(void* to, int value, size_t count) {
  auto* t = static_cast<uint8_t*>(to);
  while (count-- > 0) *t++ = static_cast<uint8_t>(value);
  return to;
}

int memcmp(const void* a, const void* b, size_t count) {
  const auto* x = static_cast<const uint8_t*>(a);
  const auto* y = static_cast<const uint8_t*>(b);
  for (; count > 0; --count, ++x, ++y) {
    if (*x != *y) return *x < *y ? -1 : 1;
  }
  return 0;
}

void* memchr(const void* bytes, int value, size_t count) {
  const auto* b = static_cast<const uint8_t*>(bytes);
  const auto wanted = static_cast<uint8_t>(value);
  for (; count > 0; --count, ++b) {
    if (*b == wanted) return const_cast<uint8_t*>(b);
  }
  return nullptr;
}

size_t strlen(const char* text) {
  const char* end = text;
  while (*end != '\0') ++end;
  return static_cast<size_t>(end - text);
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

char* strstr(const char* text, const char* part) {
  const size_t length = strlen(part);
  for (; *text != '\0' || length == 0; ++text) {
    if (strncmp(text, part, length) == 0) return const_cast<char*>(text);
    if (*text == '\0') break;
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
