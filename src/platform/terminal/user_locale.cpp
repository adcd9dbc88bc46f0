#include "platform/terminal/user_locale.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>

namespace terminal {

void UseUserLocale() {
  std::setlocale(LC_MESSAGES, "");
  // Which characters are one column wide comes from a UTF-8 character type.
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

}  // namespace terminal
