// docview-convert [-f FROM] [-t TO] [FILE...] | --guess FILE...: the
// documents of docview's letter standards, ISO-8859-2 and UTF-8, each from
// its own standard into another, on standard output.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/version.h"
#include "convert.h"
#include "platform/emulated/standard_names.h"

namespace {

constexpr const char* kTitle = "docview-convert - zamiana standardow polskich liter";
constexpr const char* kUsage =
    "uzycie: docview-convert [-f Z] [-t NA] [PLIK...]\n"
    "        docview-convert --guess [PLIK...]\n"
    "  pisze PLIKI (lub standardowe wejscie: - albo zaden) z standardu Z w standardzie NA\n"
    "  -f Z       standard dokumentow (domyslnie auto: zgadniety z pierwszych bajtow)\n"
    "  -t NA      standard wyniku (domyslnie utf-8)\n"
    "  --guess    tylko standard kazdego pliku, wiersz na plik: \"PLIK: MAZ\"\n"
    "  --help     ten opis; --version: wersja\n";

// Help and version share this text; help adds the usage and the known standards. The result comes
// from fflush because printf may only fill a buffer, so a full disk could otherwise go unnoticed.
bool PrintVersion(bool withUsage) {
  char version[80] = "Wersja: ";
  docview::CompleteVersionText(version);
  std::printf("%s\n%s\n", kTitle, version);
  if (withUsage) std::printf("%sstandardy: %s\n", kUsage, emu::kStandardNames);
  return std::fflush(stdout) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  convert::Request request;
  std::string error;
  const convert::Asked asked = convert::ParseCommandLine(argc, argv, request, error);
  if (asked == convert::Asked::Help || asked == convert::Asked::Version) {
    // A failed print gives exit status 1, so a script can tell that the text did not arrive.
    return PrintVersion(asked == convert::Asked::Help) ? convert::kExitOk : convert::kExitFailed;
  }
  if (asked == convert::Asked::Refused) {
    // The reason and usage go to standard error, keeping them out of a pipe that expects converted
    // text.
    std::fprintf(stderr, "docview-convert: %s\n%s", error.c_str(), kUsage);
    return convert::kExitRefused;
  }
  // Run writes to the descriptor directly, bypassing stdio; nothing has been printed to stdout on
  // this path, so no buffered text can land out of order.
  return convert::Run(request, STDOUT_FILENO);
}
