// F5: the whole document to the printer through the BIOS printer service,
// each Polish letter translated into the printer's standard.
//
// Records: reads settings.barAttr, documentStart, printerPort, textRows;
// state.documentStandard.
#pragma once

#include <cstdint>
#include <cstdio>

namespace docview {

// Sends `byte` to printer `port` (int 17h function 00h); the status byte.
uint8_t BiosPrinterWrite(uint8_t byte, int16_t port);
// The status byte of printer `port` (int 17h function 02h).
uint8_t BiosPrinterStatus(int16_t port);

// Prints the document from documentStart in printer standard `standard`
// (0..8) and ends with a form feed; stops silently on a printer error and
// at Esc. Leaves the file where it was. Always 1.
int PrintDocument(std::FILE* file, int16_t standard);

// Asks for the printer standard, then prints; the loop redraws afterwards.
void PrintCommand(char* pageBuffer, std::FILE* file);

}  // namespace docview
