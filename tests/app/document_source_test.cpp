/*
 * Checks that MakeDisplayName drops the directory or drive and lower-cases and shortens what
 * remains.
 */
#include "app/document_source.h"

#include <gtest/gtest.h>

#include <string>

namespace docview {
namespace {

TEST(MakeDisplayName, NameAndExtensionInLowerCase) {
  // The name is cut to eight characters and the extension to three; ".profile" counts as an
  // extension after an empty name.
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\TEXTY\\README.TXT", "readme.txt"},
      {"/home/ola/Notatki.Txt", "notatki.txt"},
      {"doc", "doc"},
      {"a.b.c", "a.b.c"},
      {"dir.d/file", "file"},
      {"verylongname.markdown", "verylong.mar"},
      {"c:plik.txt", "plik.txt"},
      {".profile", ".pro"},
  };
  for (const auto& [argument, expected] : cases) {
    char name[kDisplayNameBytes];
    MakeDisplayName(argument, name);
    EXPECT_STREQ(name, expected) << argument;
  }
}

}  // namespace
}  // namespace docview
