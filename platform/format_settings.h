// The locale's date and time settings in the class library's terms, read
// from QLocale into one object that tests replace, and the notice of a
// change of the system's settings (WM_WININICHANGE): QEvent::LocaleChange
// seen by an application event filter.
#pragma once

#include <array>
#include <functional>

#include <QLocale>
#include <QString>

namespace platform {

struct TFormatSettings {
  // Dates in the class library's letters with "/" for the separator.
  QString ShortDateFormat = QStringLiteral("dd/MM/yyyy");
  QString LongDateFormat = QStringLiteral("dddd, d MMMM yyyy");
  QChar DateSeparator = u'/';
  QString ShortTimeFormat = QStringLiteral("hh:nn");
  QString LongTimeFormat = QStringLiteral("hh:nn:ss");
  QChar TimeSeparator = u':';
  QString TimeAMString = QStringLiteral("AM");
  QString TimePMString = QStringLiteral("PM");
  std::array<QString, 12> ShortMonthNames;
  std::array<QString, 12> LongMonthNames;
  // Sunday first.
  std::array<QString, 7> ShortDayNames;
  std::array<QString, 7> LongDayNames;
  // Chinese, Japanese or Korean.
  bool FarEast = false;
};

// The settings of a locale; Qt's formats become the class library's.
TFormatSettings FormatSettingsFromLocale(const QLocale& Locale);
// The settings in use: at first those of the default QLocale.
const TFormatSettings& FormatSettings();
void SetFormatSettings(const TFormatSettings& Settings);

// Whether a change of the system's settings reloads FormatSettings from the
// default QLocale (the application's UpdateFormatSettings; on by default).
bool UpdateFormatSettings();
void SetUpdateFormatSettings(bool Value);

// Watchers of a change of the system's settings, called after the settings
// were reloaded. Add returns the id that removes the watcher again.
using TLocaleChangeWatcher = std::function<void()>;
int AddLocaleChangeWatcher(TLocaleChangeWatcher Watcher);
void RemoveLocaleChangeWatcher(int Id);

}  // namespace platform
