// The locale docview runs in.
#pragma once

namespace terminal {

// The user's language for the C library's messages. The terminal is read
// and written as UTF-8 whatever the locale: a terminal today speaks UTF-8
// even where the locale is plain C, so the character type is a UTF-8 one.
void UseUserLocale();

}  // namespace terminal
