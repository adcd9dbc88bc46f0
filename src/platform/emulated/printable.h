// Outside text (a file name, an option's value, an environment variable)
// made safe to put in a message.
#pragma once

#include <string>

namespace emu {

// `text` with every byte that is not printable ASCII shown as \xHH, so that
// a message never carries a control sequence to the terminal.
std::string Printable(const char* text);

}  // namespace emu
