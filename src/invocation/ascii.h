// ASCII letter case, the only case the command line and file names know.
#pragma once

namespace docview {

constexpr char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace docview
