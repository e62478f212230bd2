#include "platform/format_settings.h"

#include <map>

#include <QCoreApplication>
#include <QEvent>

namespace platform {

namespace {

// The first character outside quotes that is neither a letter nor a blank.
QChar FirstSeparator(const QString& f, QChar fallback) {
  bool quoted = false;
  for (QChar c : f) {
    if (c == u'\'') quoted = !quoted;
    else if (!quoted && !c.isLetter() && !c.isSpace()) return c;
  }
  return fallback;
}

// Qt's date letters are the class library's; only the separator becomes "/".
QString DateFormatFromQt(const QString& f, QChar sep) {
  QString out;
  bool quoted = false;
  for (QChar c : f) {
    if (c == u'\'') quoted = !quoted;
    out += !quoted && c == sep ? QChar(u'/') : c;
  }
  return out;
}

// Qt's H and h are hours, m minutes (n here), AP or A the marker (ampm
// here); its time zone has no letter here and goes with its blank.
QString TimeFormatFromQt(const QString& f) {
  QString out;
  bool quoted = false;
  for (qsizetype i = 0; i < f.size(); ++i) {
    const QChar c = f[i];
    if (c == u'\'') {
      quoted = !quoted;
      out += c;
      continue;
    }
    if (quoted) {
      out += c;
      continue;
    }
    if (c == u'H') out += u'h';
    else if (c == u'm') out += u'n';
    else if (c == u'A' || c == u'a') {
      if (i + 1 < f.size() && f[i + 1].toLower() == u'p') ++i;
      out += QStringLiteral("ampm");
    } else if (c == u't') {
      while (i + 1 < f.size() && f[i + 1] == u't') ++i;
    } else out += c;
  }
  return out.trimmed();
}

TFormatSettings& Current() {
  static TFormatSettings settings = FormatSettingsFromLocale(QLocale());
  return settings;
}

bool updateFormatSettings = true;

struct Watchers : QObject {
  std::map<int, TLocaleChangeWatcher> list;
  int next = 1;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::LocaleChange && watched == QCoreApplication::instance()) {
      if (updateFormatSettings) Current() = FormatSettingsFromLocale(QLocale());
      // A watcher may remove itself.
      const auto copy = list;
      for (const auto& [id, watcher] : copy)
        if (list.count(id)) watcher();
    }
    return false;
  }
};

// Lives as long as the program; the filter goes in once there is an
// application.
Watchers& TheWatchers() {
  static Watchers* w = new Watchers;
  static bool installed = false;
  if (!installed && QCoreApplication::instance()) {
    QCoreApplication::instance()->installEventFilter(w);
    installed = true;
  }
  return *w;
}

}  // namespace

TFormatSettings FormatSettingsFromLocale(const QLocale& Locale) {
  TFormatSettings s;
  const QString shortDate = Locale.dateFormat(QLocale::ShortFormat);
  s.DateSeparator = FirstSeparator(shortDate, u'/');
  s.ShortDateFormat = DateFormatFromQt(shortDate, s.DateSeparator);
  s.LongDateFormat = Locale.dateFormat(QLocale::LongFormat);
  const QString shortTime = Locale.timeFormat(QLocale::ShortFormat);
  s.TimeSeparator = FirstSeparator(shortTime, u':');
  s.ShortTimeFormat = TimeFormatFromQt(shortTime);
  s.LongTimeFormat = TimeFormatFromQt(Locale.timeFormat(QLocale::LongFormat));
  s.TimeAMString = Locale.amText();
  s.TimePMString = Locale.pmText();
  for (int m = 1; m <= 12; ++m) {
    s.ShortMonthNames[size_t(m - 1)] = Locale.monthName(m, QLocale::ShortFormat);
    s.LongMonthNames[size_t(m - 1)] = Locale.monthName(m, QLocale::LongFormat);
  }
  for (int d = 0; d < 7; ++d) {
    const int qtDay = d == 0 ? 7 : d;  // Qt counts from Monday 1 to Sunday 7
    s.ShortDayNames[size_t(d)] = Locale.dayName(qtDay, QLocale::ShortFormat);
    s.LongDayNames[size_t(d)] = Locale.dayName(qtDay, QLocale::LongFormat);
  }
  const QLocale::Language l = Locale.language();
  s.FarEast = l == QLocale::Chinese || l == QLocale::Japanese || l == QLocale::Korean;
  return s;
}

const TFormatSettings& FormatSettings() { return Current(); }

void SetFormatSettings(const TFormatSettings& Settings) { Current() = Settings; }

bool UpdateFormatSettings() { return updateFormatSettings; }
void SetUpdateFormatSettings(bool Value) { updateFormatSettings = Value; }

int AddLocaleChangeWatcher(TLocaleChangeWatcher Watcher) {
  Watchers& w = TheWatchers();
  const int id = w.next++;
  w.list[id] = std::move(Watcher);
  return id;
}

void RemoveLocaleChangeWatcher(int Id) { TheWatchers().list.erase(Id); }

}  // namespace platform
