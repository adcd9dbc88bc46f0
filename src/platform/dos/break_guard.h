// Ctrl-Break, Ctrl-C and critical errors while the viewer runs. DOS's own
// int 23h would end the program in the middle of a read, with the screen,
// cursor and font left half changed, and its int 24h asks "Abort, Retry,
// Fail?" over the page. While docview runs both are ignored: int 23h returns
// at once (DOS then goes on with the interrupted call) and int 24h answers
// Fail, so a disk error ends a read early as any read error does.
#pragma once

namespace dos {

void InstallBreakHandlers();
// DOS would restore both from the PSP on exit as well; docview does not
// count on it.
void RestoreBreakHandlers();

}  // namespace dos
