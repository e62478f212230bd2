// Comparisons of text in the user's locale, as the class library's sorted
// lists and the kit's string routines make them.
#pragma once

#include <QString>

namespace platform {

// -1, 0 or 1: the order of the two texts in the user's locale, with case
// (AnsiCompareStr) or without (AnsiCompareText).
int AnsiCompareStr(const QString& S1, const QString& S2);
int AnsiCompareText(const QString& S1, const QString& S2);
inline bool AnsiSameText(const QString& S1, const QString& S2) { return AnsiCompareText(S1, S2) == 0; }

}  // namespace platform
