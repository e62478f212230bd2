// Small string helpers shared by the library and the program. Case rules are
// ASCII only: names in INI files, extensions and keys are ASCII.
#pragma once

#include <string>
#include <string_view>

#include "imaging/base/export.h"

namespace rasteron {

RASTERON_API std::string UpperCase(std::string_view s);
RASTERON_API std::string LowerCase(std::string_view s);
// Equal when compared without regard to ASCII case.
RASTERON_API bool SameText(std::string_view a, std::string_view b);
// Without leading and trailing spaces, tabs, carriage returns and line feeds.
RASTERON_API std::string_view Trim(std::string_view s);
// The integer in s (decimal with an optional sign, or hexadecimal after "$" or
// "0x"), or def when s is not wholly such a number or does not fit an int.
RASTERON_API int StrToIntDef(std::string_view s, int def);

}  // namespace rasteron
