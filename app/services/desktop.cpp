/*
 * Reads and sets the desktop's wallpaper and finds the folders of the program's screens.
 * CommandSetting matches the session's desktop names to a table row, and that row decides how
 * WallpaperFile and SetWallpaper call the settings command through the runner. Without a row,
 * reading falls back to the settings store and setting reports wrNoWay. The quoting functions at
 * the end translate values to and from the command's text form. Desktop hands out an installed
 * replacement or one shared real object.
 */
#include "app/services/desktop.h"

#include <utility>

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

#include "imaging/base/configdir.h"
#include "platform/registry.h"

namespace pixmora {

const char* const DesktopSetupKey = "Software\\MICROSOFT\\Windows\\CurrentVersion\\Setup";
const char* const DesktopWallpaperKey = "Control Panel\\Desktop";

TCommandRunner::~TCommandRunner() = default;
TDesktop::~TDesktop() = default;

namespace {

// A settings command that does not answer soon is given up.
constexpr int WallpaperCommandTimeoutMs = 5000;
const char* const WallpaperCommand = "gsettings";

QStringList CommandArgs(const std::vector<std::string>& args) {
  QStringList list;
  for (const std::string& a : args) list << QString::fromStdString(a);
  return list;
}

// A value of the settings store; empty when it is missing or not text.
std::string DesktopStoreText(platform::HKEY root, const char* key, const char* name) {
  try {
    platform::TRegistry reg;
    reg.SetRootKey(root);
    if (!reg.OpenKeyReadOnly(QString::fromLatin1(key)) || !reg.ValueExists(QString::fromLatin1(name))) return {};
    return reg.ReadString(QString::fromLatin1(name)).toStdString();
  } catch (const std::exception&) {
    // A store failure looks the same to the callers as a missing value, so they use their
    // defaults.
    return {};
  }
}

}  // namespace

bool TProcessRunner::Available(const std::string& program) {
  return !QStandardPaths::findExecutable(QString::fromStdString(program)).isEmpty();
}

// Blocks the caller. Starting, finishing and ending after a kill each have their own 5 second
// limit, so a call can take about 15 seconds at worst. A program that is missing, late or crashed
// gives -1.
int TProcessRunner::Run(const std::string& program, const std::vector<std::string>& args, std::string* output) {
  const QString path = QStandardPaths::findExecutable(QString::fromStdString(program));
  if (path.isEmpty()) return -1;
  QProcess process;
  process.setProgram(path);
  process.setArguments(CommandArgs(args));
  // A command that tries to read input meets its end at once instead of waiting for the user.
  process.setStandardInputFile(QProcess::nullDevice());
  process.start();
  if (!process.waitForStarted(WallpaperCommandTimeoutMs)) return -1;
  if (!process.waitForFinished(WallpaperCommandTimeoutMs)) {
    process.kill();
    // Gives the killed process time to end before the QProcess object is destroyed.
    process.waitForFinished(WallpaperCommandTimeoutMs);
    return -1;
  }
  if (output) *output = process.readAllStandardOutput().toStdString();
  // The exit code means something only after a normal exit.
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Where a desktop keeps its wallpaper: a schema's key holding a file address
// (uri) or a path; the dark style's key where the desktop has one.
struct TSystemDesktop::Setting {
  const char* desktop;
  const char* schema;
  const char* key;
  bool uri;
  const char* darkKey;
};

TSystemDesktop::TSystemDesktop(TCommandRunner& runner, std::string desktopNames)
    : runner_(runner), names_(std::move(desktopNames)) {}

// The first listed name found in the table decides: "ubuntu:GNOME" skips "ubuntu" and takes the
// GNOME row. If the command is not installed the answer is null at once, without trying later
// names. The table is static, so the returned pointer stays valid.
const TSystemDesktop::Setting* TSystemDesktop::CommandSetting() {
  static const Setting settings[] = {
      {"GNOME", "org.gnome.desktop.background", "picture-uri", true, "picture-uri-dark"},
      {"Unity", "org.gnome.desktop.background", "picture-uri", true, nullptr},
      {"Budgie", "org.gnome.desktop.background", "picture-uri", true, "picture-uri-dark"},
      {"Pantheon", "org.gnome.desktop.background", "picture-uri", true, nullptr},
      {"X-Cinnamon", "org.cinnamon.desktop.background", "picture-uri", true, nullptr},
      {"Cinnamon", "org.cinnamon.desktop.background", "picture-uri", true, nullptr},
      {"MATE", "org.mate.background", "picture-filename", false, nullptr},
  };
  const QStringList names = QString::fromStdString(names_).split(u':', Qt::SkipEmptyParts);
  for (const QString& name : names)
    for (const Setting& s : settings)
      if (name.trimmed().compare(QLatin1String(s.desktop), Qt::CaseInsensitive) == 0)
        return runner_.Available(WallpaperCommand) ? &s : nullptr;
  return nullptr;
}

std::string TSystemDesktop::WallpaperFile() {
  const Setting* s = CommandSetting();
  if (!s) return DesktopStoreText(platform::HKEY_CURRENT_USER, DesktopWallpaperKey, "Wallpaper");
  std::string printed;
  if (runner_.Run(WallpaperCommand, {"get", s->schema, s->key}, &printed) != 0) return {};
  const std::string value = UnquoteSettingText(printed);
  if (!s->uri) return value;
  const QUrl url = QUrl::fromEncoded(QByteArray::fromStdString(value));
  // An address that is not a local file has no path to return, so it counts as no wallpaper.
  return url.isLocalFile() ? url.toLocalFile().toStdString() : std::string();
}

TWallpaperResult TSystemDesktop::SetWallpaper(const std::string& file) {
  const Setting* s = CommandSetting();
  if (!s) return wrNoWay;
  const std::string value = s->uri ? QUrl::fromLocalFile(QString::fromStdString(file)).toEncoded().toStdString() : file;
  // The quotes are meant for the command's own value parser. The arguments go over as a list, so
  // no shell strips them on the way.
  if (runner_.Run(WallpaperCommand, {"set", s->schema, s->key, QuoteSettingText(value)}, nullptr) != 0) return wrFailed;
  // Older versions lack the dark style's key; the wallpaper is set without it.
  if (s->darkKey) runner_.Run(WallpaperCommand, {"set", s->schema, s->darkKey, QuoteSettingText(value)}, nullptr);
  return wrSet;
}

std::string TSystemDesktop::WindowsFolder() {
  // Final slashes are dropped below, but a folder that is just "/" keeps its one character.
  std::string folder = DesktopStoreText(platform::HKEY_LOCAL_MACHINE, DesktopSetupKey, "WinDir");
  if (folder.empty()) folder = rasteron::ConfigFolder();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string TSystemDesktop::BootFolder() {
  std::string folder = DesktopStoreText(platform::HKEY_LOCAL_MACHINE, DesktopSetupKey, "BootDir");
  if (folder.empty()) folder = rasteron::ConfigFolder();
  // The screen's name is put right after it.
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

namespace {
TDesktop* installedDesktop = nullptr;
}

TDesktop& Desktop() {
  if (installedDesktop) return *installedDesktop;
  // Both objects are made on the first call that finds no installed desktop, so the environment
  // variable is read once. The runner must come first: real keeps a reference to it, and statics
  // are destroyed in reverse order.
  static TProcessRunner runner;
  static TSystemDesktop real(runner, qEnvironmentVariable("XDG_CURRENT_DESKTOP").toStdString());
  return real;
}

// Passing the returned pointer back in later restores the former state, null included.
TDesktop* SetDesktop(TDesktop* desktop) { return std::exchange(installedDesktop, desktop); }

std::string QuoteSettingText(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    // The text it's becomes 'it\'s'; the backslash is escaped too, so that unquoting can tell it
    // from an escape.
    if (c == '\\' || c == '\'') quoted += '\\';
    quoted += c;
  }
  return quoted + "'";
}

std::string UnquoteSettingText(const std::string& printed) {
  std::size_t begin = printed.find_first_not_of(" \t\r\n");
  std::size_t end = printed.find_last_not_of(" \t\r\n");
  // A single character cannot be both the opening and the closing quote.
  if (begin == std::string::npos || end == begin) return {};
  const char quote = printed[begin];
  if ((quote != '\'' && quote != '"') || printed[end] != quote) return {};
  std::string text;
  for (std::size_t i = begin + 1; i < end; ++i) {
    // Drops the backslash and keeps the character after it, so \' gives a plain quote. The bound
    // keeps the closing quote out of the text.
    if (printed[i] == '\\' && i + 1 < end) ++i;
    text += printed[i];
  }
  return text;
}

}  // namespace pixmora
