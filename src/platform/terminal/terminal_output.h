// Writing to the terminal.
#pragma once

#include <string>

namespace terminal {

// Writes all of `bytes` to the terminal, as few writes as it takes them
// in, waiting while it takes nothing; false when the terminal is gone.
bool WriteAll(int fd, const std::string& bytes);

}  // namespace terminal
