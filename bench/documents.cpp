/*
 * Builds the benchmark documents in memory and puts them on disk. Both builders start a new
 * Sequence from the same state, so equal arguments give equal bytes, and adding, dropping or
 * reordering a draw changes the text after it. Their words come from one table, converted to Latin
 * 2 once and shared. WriteTempFile returns a path the caller has to remove, or an empty string on
 * failure.
 */
#include "documents.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "support/code_pages.h"

namespace bench {

namespace {

// Keep in step with WORDS in compare_less.py.
constexpr std::array<std::string_view, 48> kWords = {
    "ważny",   "dokument", "tekst",   "zażółć",   "gęślą",     "jaźń",   "łódź",    "źródło",
    "pięć",    "świat",    "książka", "człowiek", "miasto",    "rzeka",  "góra",    "język",
    "polski",  "szkoła",   "dzień",   "noc",      "ściana",    "żółw",   "ćma",     "mężczyzna",
    "kobieta", "dziecko",  "praca",   "czas",     "rok",       "sprawa", "życie",   "ręka",
    "oko",     "głowa",    "strona",  "słowo",    "pieniądze", "ziemia", "państwo", "Łódź",
    "prawo",   "kraj",     "grupa",   "miejsce",  "Śląsk",     "Żywiec", "Ćmielów", "Ósemka",
};

// Has to begin with kLastWord, which must stay out of kWords: a search for it then has to reach
// the last line.
constexpr const char* kLastLine = "pozdrawiam serdecznie, do zobaczenia.";

// The same sequence as compare_less.py's: a 32-bit linear congruential
// generator, its upper half as the value.
class Sequence {
 public:
  uint32_t Next() {
    state_ = state_ * 1103515245u + 12345u;
    return state_ >> 16;
  }

 private:
  uint32_t state_ = 852;
};

const std::vector<std::string>& Words() {
  static const std::vector<std::string> words = [] {
    std::vector<std::string> converted;
    converted.reserve(kWords.size());
    for (std::string_view word : kWords) {
      converted.push_back(testing_support::Latin2(std::string(word)));
    }
    return converted;
  }();
  return words;
}

}  // namespace

std::string PolishLines(int lines) {
  const std::vector<std::string>& words = Words();
  Sequence sequence;
  std::string text;
  // Runs lines - 1 times, leaving the last line to kLastLine; a count of 1 or less gives that line
  // alone.
  for (int i = 0; i + 1 < lines; ++i) {
    if (sequence.Next() % 9 != 0) {
      const size_t width = 40 + sequence.Next() % 37;
      std::string line = words[sequence.Next() % words.size()];
      for (;;) {
        // A word that does not fit is dropped, but its draw is spent. With width 40 and 34 bytes
        // so far, a word of 6 would make 41, so the line ends at 34 and gets its full stop.
        const std::string& word = words[sequence.Next() % words.size()];
        if (line.size() + 1 + word.size() > width) break;
        line += ' ';
        line += word;
      }
      text += line;
      text += '.';
    }
    text += "\r\n";
  }
  return text + kLastLine + "\r\n";
}

std::string LongLines(int lines, int bytesPerLine) {
  const std::vector<std::string>& words = Words();
  Sequence sequence;
  // CR LF takes two bytes, so bytesPerLine must be at least 2; 50000 leaves 49998.
  const auto body = static_cast<size_t>(bytesPerLine - 2);
  // A few different lines, repeated in a random order: as varied as the
  // search needs, and quick to make.
  constexpr int kDistinct = 16;
  std::vector<std::string> bodies;
  bodies.reserve(kDistinct);
  for (int i = 0; i < kDistinct; ++i) {
    std::string line;
    while (line.size() < body) {
      line += words[sequence.Next() % words.size()];
      line += ' ';
    }
    line.resize(body);
    bodies.push_back(line);
  }
  std::string text;
  text.reserve(static_cast<size_t>(lines) * static_cast<size_t>(bytesPerLine));
  for (int i = 0; i + 1 < lines; ++i) {
    text += bodies[sequence.Next() % kDistinct];
    text += "\r\n";
  }
  // Filled up from the first body, then cut to the length of the other lines.
  std::string last = std::string(kLastLine) + ' ' + bodies[0];
  last.resize(body);
  return text + last + "\r\n";
}

std::string WriteTempFile(const std::string& contents, const char* name) {
  const char* directory = std::getenv("TMPDIR");
  std::string pattern =
      std::string(directory != nullptr ? directory : "/tmp") + "/docview-bench-" + name + "-XXXXXX";
  // mkstemp puts the chosen name into pattern itself, which is the real path from here on.
  const int fd = mkstemp(pattern.data());
  if (fd < 0) return {};
  size_t done = 0;
  // write may take fewer bytes than asked for.
  while (done < contents.size()) {
    const ssize_t wrote = write(fd, contents.data() + done, contents.size() - done);
    if (wrote <= 0) break;
    done += static_cast<size_t>(wrote);
  }
  const bool written = done == contents.size();
  close(fd);
  if (!written) {
    unlink(pattern.c_str());
    return {};
  }
  return pattern;
}

}  // namespace bench
