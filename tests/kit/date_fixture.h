// The fixed world of the date tests: "now" is 10 March 2026 at 14:30, and
// the settings are day-month-year with "/" and "dd/MM/yyyy", English names.
#pragma once

#include <gtest/gtest.h>

#include "components/kit/kit_dates.h"
#include "platform/datetime.h"

namespace date_test {

// The United Kingdom locale supplies the names; formats, separators and the AM and PM texts are
// then set by hand, so expected texts do not shift with Qt's locale data.
inline platform::TFormatSettings EnglishSettings() {
  platform::TFormatSettings s = platform::FormatSettingsFromLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
  s.ShortDateFormat = QStringLiteral("dd/MM/yyyy");
  s.LongDateFormat = QStringLiteral("dddd, d MMMM yyyy");
  s.DateSeparator = u'/';
  s.ShortTimeFormat = QStringLiteral("hh:nn");
  s.LongTimeFormat = QStringLiteral("hh:nn:ss");
  s.TimeSeparator = u':';
  s.TimeAMString = QStringLiteral("AM");
  s.TimePMString = QStringLiteral("PM");
  s.FarEast = false;
  return s;
}

inline const platform::TDateTime kNow = platform::EncodeDate(2026, 3, 10) + platform::EncodeTime(14, 30, 0, 0);

class DateWorld : public testing::Test {
protected:
  void SetUp() override {
    // Settings, clock and year flag are shared by the whole process. The old ones are kept here
    // for TearDown to put back.
    savedSettings_ = platform::FormatSettings();
    platform::SetFormatSettings(EnglishSettings());
    savedSource_ = platform::SetNowSource([] { return kNow; });
    savedFourDigits_ = kit::FourDigitYear;
    kit::FourDigitYear = true;
  }
  void TearDown() override {
    platform::SetFormatSettings(savedSettings_);
    platform::SetNowSource(savedSource_);
    kit::FourDigitYear = savedFourDigits_;
  }
  static platform::TDateTime D(int y, int m, int d) { return platform::EncodeDate(y, m, d); }

private:
  platform::TFormatSettings savedSettings_;
  platform::TNowSource savedSource_;
  bool savedFourDigits_ = false;
};

}  // namespace date_test
