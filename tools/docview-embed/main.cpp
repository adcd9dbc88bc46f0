// docview-embed DOCUMENT OUTPUT [VIEWER]: makes OUTPUT, a copy of the viewer
// (by default the docview beside this program) that shows DOCUMENT when it
// is run without arguments.
#include <clocale>
#include <cstdio>
#include <string>

#include "embed.h"

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitRefused = 2;
constexpr const char* kUsage =
    "uzycie: docview-embed DOKUMENT WYNIK [PRZEGLADARKA]\n"
    "  zapisuje WYNIK: przegladarke (domyslnie docview obok docview-embed)\n"
    "  z dolaczonym DOKUMENTEM, ktory pokazuje uruchomiona bez argumentow\n";

}  // namespace

int main(int argc, char** argv) {
  // The C library's reasons in the user's language, as docview gives them.
  std::setlocale(LC_MESSAGES, "");
  if (argc < 3 || argc > 4) {
    std::fputs(kUsage, stderr);
    return kExitRefused;
  }
  const std::string viewer = argc == 4 ? argv[3] : embed::DefaultViewer();
  std::string error;
  const embed::Outcome outcome = embed::EmbedDocument(argv[1], argv[2], viewer, error);
  if (outcome == embed::Outcome::Written) return 0;
  std::fprintf(stderr, "docview-embed: %s\n", error.c_str());
  return outcome == embed::Outcome::Refused ? kExitRefused : kExitFailed;
}
