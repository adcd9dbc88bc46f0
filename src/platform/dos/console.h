// What the program's start does for the console library before the viewer
// runs: the start attribute, the number of rows and the keyboard functions.
#pragma once

namespace dos {

void StartConsole();

}  // namespace dos
