/*
 * Turns a scenario file into a Script in one forward pass: the file is read into a static buffer,
 * and a bounds-checked cursor hands out its fields in file order. The program name and command
 * tail are copied into the Script, while answers and items stay as pointers into the buffer. A
 * further load therefore overwrites what an earlier Script points at.
 */
#include "script.h"

#include <cstdio>
#include <cstring>

namespace runner {

namespace {

constexpr uint16_t kScriptBytes = 24 * 1024;
uint8_t bytes[kScriptBytes];

struct Reader {
  const uint8_t* at;
  const uint8_t* end;
  bool ok = true;

  const uint8_t* Take(uint16_t count) {
    // Failure sticks: after one short read every later Take gives null and Byte and Word give 0,
    // so callers may test `ok` once after several fields.
    if (!ok || end - at < count) {
      ok = false;
      return nullptr;
    }
    const uint8_t* taken = at;
    at += count;
    return taken;
  }
  uint8_t Byte() {
    const uint8_t* b = Take(1);
    return b != nullptr ? b[0] : 0;
  }
  uint16_t Word() {
    const uint8_t* b = Take(2);
    return b != nullptr ? static_cast<uint16_t>(b[0] | (b[1] << 8)) : 0;
  }
};

bool ReadAnswers(Reader& reader, Answers& answers) {
  answers.count = reader.Word();
  answers.values = reader.Take(answers.count);
  // An empty list is refused because Answers::Take reads values[next] without looking at the
  // count.
  return reader.ok && answers.count > 0;
}

}  // namespace

bool LoadScript(const char* path, Script& script) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  const size_t length = std::fread(bytes, 1, kScriptBytes, file);
  std::fclose(file);
  Reader reader{bytes, bytes + length};
  const uint8_t* magic = reader.Take(4);
  if (magic == nullptr || std::memcmp(magic, "DVS1", 4) != 0) return false;
  script.flags = reader.Byte();
  script.startAttribute = reader.Byte();
  script.memoryParagraphs = reader.Word();
  if (!ReadAnswers(reader, script.status) || !ReadAnswers(reader, script.writes)) return false;
  const uint8_t programLength = reader.Byte();
  const uint8_t* program = reader.Take(programLength);
  const uint8_t tailLength = reader.Byte();
  const uint8_t* tail = reader.Take(tailLength);
  // This comes before the copies: a program of 79 bytes still leaves room for its NUL, and a tail
  // of 126 fills 128 bytes with its length and CR.
  if (!reader.ok || programLength >= sizeof script.program || tailLength > 126) return false;
  std::memcpy(script.program, program, programLength);
  script.program[programLength] = '\0';
  script.commandTail[0] = tailLength;
  std::memcpy(script.commandTail + 1, tail, tailLength);
  script.commandTail[1 + tailLength] = '\r';
  script.itemCount = reader.Word();
  script.items =
      reinterpret_cast<const Item*>(reader.Take(static_cast<uint16_t>(script.itemCount * 3)));
  return reader.ok;
}

}  // namespace runner
