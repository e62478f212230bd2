#include "platform/textcompare.h"

#include <QCollator>
#include <QLocale>

namespace platform {

namespace {

int Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// Collators are costly to make: one pair per thread, remade when the default
// locale changes.
int Collate(const QString& a, const QString& b, bool ignoreCase) {
  thread_local QCollator collators[2];
  thread_local bool made = false;
  const QLocale locale;
  if (!made || collators[0].locale() != locale) {
    for (int i = 0; i < 2; ++i) {
      collators[i] = QCollator(locale);
      collators[i].setIgnorePunctuation(false);
      collators[i].setCaseSensitivity(i ? Qt::CaseInsensitive : Qt::CaseSensitive);
    }
    made = true;
  }
  return Sign(collators[ignoreCase ? 1 : 0].compare(a, b));
}

}  // namespace

int AnsiCompareStr(const QString& S1, const QString& S2) { return Collate(S1, S2, false); }

int AnsiCompareText(const QString& S1, const QString& S2) { return Collate(S1, S2, true); }

}  // namespace platform
