/*
 * Carries a file-type association over to the freedesktop files of the user's desktop.
 * MirrorAssociation drives it: it maps the extension to a MIME type, writes the desktop entry and
 * MIME package when associating, and then edits the default applications in mimeapps.list. The
 * list is edited as text by two functions that take the old content and return the new, so lines
 * of other programs pass through unchanged. Files are written only when their content differs,
 * which also decides whether the MIME database is rebuilt.
 */
#include "app/services/mime_defaults.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>

#include "app/services/associations.h"
#include "imaging/gfxfile.h"

namespace pixmora {

namespace {

struct TExtensionType {
  const char* ext;
  const char* mime;
  bool known;  // the shared MIME database has the glob
};

// The shared database's types for the extensions the formats read. What it
// does not know gets a glob in our package, under our own type when no
// common one fits.
constexpr TExtensionType ExtensionTypes[] = {
    {".frm", "image/x-pixmora-frame", false},
    {".pcx", "image/vnd.zbrush.pcx", true},
    {".iff", "image/x-ilbm", true},
    {".lbm", "image/x-ilbm", true},
    {".bbm", "image/x-ilbm", false},
    {".ilb", "image/x-ilbm", false},
    {".ilbm", "image/x-ilbm", true},
    {".bmp", "image/bmp", true},
    {".rle", "image/rle", true},
    {".jpg", "image/jpeg", true},
    {".jpeg", "image/jpeg", true},
    {".jfif", "image/jpeg", false},
    {".png", "image/png", true},
    {".wmf", "image/wmf", true},
    {".emf", "image/emf", true},
    {".ico", "image/vnd.microsoft.icon", true},
    {".avi", "video/x-msvideo", true},
    {".gif", "image/gif", true},
    {".tga", "image/x-tga", true},
};

const TExtensionType* Known(const std::string& ext) {
  for (const TExtensionType& t : ExtensionTypes)
    if (ext == t.ext) return &t;
  return nullptr;
}

std::string LowerAscii(std::string s) {
  // The parameter is unsigned char because std::tolower is undefined for negative values, which
  // bytes above 127 can be as plain char.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

struct TFormatExtension {
  std::string ext;  // lower case
  std::string mime;
  std::string description;
  bool inDatabase;
};

// Every extension of the format list, in its order.
std::vector<TFormatExtension> FormatExtensions() {
  std::vector<TFormatExtension> out;
  for (rasteron::GFXFile* f = rasteron::GFXFile::Formats(); f; f = f->next) {
    // A copy, because the loop takes the extensions off it one by one until none is left.
    std::string list = f->extensions;
    for (std::string ext = ExtractExtension(list); !ext.empty(); ext = ExtractExtension(list)) {
      ext = LowerAscii(ext);
      const TExtensionType* t = Known(ext);
      // An extension missing from the table counts as not in the database either, so it gets a
      // glob under a type made from its name.
      out.push_back({ext, MimeTypeOfExtension(ext), f->description, t && t->known});
    }
  }
  return out;
}

// Lines with their line ends.
std::vector<std::string> SplitLines(const std::string& text) {
  // Joining the pieces with an empty separator gives the text back byte for byte: "a\nb" becomes
  // "a\n" and "b", and empty text gives no lines.
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    const std::size_t next = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(at, next - at));
    at = next;
  }
  return lines;
}

std::string Content(const std::string& line) {
  std::size_t n = line.size();
  while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) --n;
  return line.substr(0, n);
}

std::string Join(const std::vector<std::string>& parts, const char* separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? separator : "") + parts[i];
  return out;
}

// Empty pieces are kept: "a;b;" gives "a", "b" and "", so Join restores the final semicolon. The
// result has at least one element, even for an empty value, which lets AddDefaultApplication call
// front().
std::vector<std::string> SplitList(const std::string& value) {
  std::vector<std::string> out;
  std::size_t at = 0;
  for (;;) {
    const std::size_t end = value.find(';', at);
    out.push_back(value.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) return out;
    at = end + 1;
  }
}

bool IsSectionHeader(const std::string& content) { return !content.empty() && content[0] == '['; }
bool IsDefaultsHeader(const std::string& content) { return content.rfind("[Default Applications]", 0) == 0; }

// Writes the file when its content differs; true when it was written.
bool WriteIfChanged(const QString& path, const std::string& content) {
  QFile old(path);
  // The result is false both for unchanged content and for a failed write, so a caller can take
  // true as proof that the file on disk is new.
  if (old.open(QIODevice::ReadOnly) && old.readAll().toStdString() == content) return false;
  old.close();
  QDir().mkpath(QFileInfo(path).absolutePath());
  // QSaveFile writes to a temporary file and replaces the target at commit, so a failed write
  // leaves the old file whole.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(content.data(), qint64(content.size()));
  return file.commit();
}

std::string ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

std::string XmlEscaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '"') out += "&quot;";
    else out += c;
  }
  return out;
}

// The program as the desktop entry's Exec names it, quoted where the
// entry's rules ask for it.
std::string ExecPath() {
  const std::string path = QCoreApplication::applicationFilePath().toStdString();
  if (path.find_first_of(" \t\"'\\`$<>~|&;*?#()") == std::string::npos) return path;
  std::string out = "\"";
  // Quoting escapes with a backslash, and the entry's string rules double it.
  for (char c : path) {
    // One backslash of the path becomes four in the file: reading the entry's string halves them
    // to two, and undoing the quoting leaves one. The other special characters get two backslashes
    // for the same reason.
    if (c == '\\') out += "\\\\\\\\";
    else if (c == '"' || c == '`' || c == '$') out += std::string("\\\\") + c;
    else out += c;
  }
  return out + "\"";
}

void WriteDesktopEntry(const std::vector<TFormatExtension>& extensions) {
  // Several extensions can share a type, as .jpg and .jpeg do with image/jpeg, and each type is
  // listed once.
  std::vector<std::string> types;
  for (const TFormatExtension& e : extensions)
    if (std::find(types.begin(), types.end(), e.mime) == types.end()) types.push_back(e.mime);
  std::string text =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=Pixmora\n"
      "GenericName=Paint Program\n"
      "Exec=" +
      ExecPath() +
      " %F\n"
      "Terminal=false\n"
      "Categories=Graphics;2DGraphics;RasterGraphics;\n"
      "MimeType=" +
      Join(types, ";") + ";\n";
  WriteIfChanged(UserDataFolder() + QStringLiteral("/applications/") + QLatin1String(DesktopEntryName), text);
}

// The extensions the shared database has no glob for; the database is
// rebuilt when the package changed.
void WriteMimePackage(const std::vector<TFormatExtension>& extensions) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
  std::vector<std::string> done;
  for (const TFormatExtension& e : extensions) {
    // The first extension of a type without a database glob writes the element for all of them.
    // With .bbm and .ilb in the format list, image/x-ilbm gets one element with both globs, while
    // .iff is left to the database.
    if (e.inDatabase || std::find(done.begin(), done.end(), e.mime) != done.end()) continue;
    done.push_back(e.mime);
    text += "  <mime-type type=\"" + XmlEscaped(e.mime) + "\">\n";
    // Only the program's own types need a description here; the common ones have theirs in the
    // shared database.
    if (e.mime.rfind("image/x-pixmora-", 0) == 0) text += "    <comment>" + XmlEscaped(e.description) + "</comment>\n";
    for (const TFormatExtension& g : extensions)
      if (g.mime == e.mime && !g.inDatabase) text += "    <glob pattern=\"*" + XmlEscaped(g.ext) + "\"/>\n";
    text += "  </mime-type>\n";
  }
  text += "</mime-info>\n";
  const QString mime = UserDataFolder() + QStringLiteral("/mime");
  if (!WriteIfChanged(mime + QStringLiteral("/packages/pixmora.xml"), text)) return;
  QProcess update;
  update.start(QStringLiteral("update-mime-database"), {mime});
  // This blocks the caller for at most 5 seconds until the tool starts and 60 until it ends. A
  // tool that is not installed is passed over silently, and one still running is killed when the
  // QProcess is destroyed.
  if (update.waitForStarted(5000)) update.waitForFinished(60000);
}

}  // namespace

// Case does not matter: ".PNG" gives "image/png". An extension outside the table, such as ".xyz",
// gives "image/x-pixmora-xyz"; an empty one or a lone dot gives an empty string.
std::string MimeTypeOfExtension(const std::string& ext) {
  const std::string lower = LowerAscii(ext);
  if (const TExtensionType* t = Known(lower)) return t->mime;
  // A format the table has not met yet: a type of our own.
  return lower.size() > 1 ? "image/x-pixmora-" + lower.substr(1) : std::string();
}

QString UserDataFolder() {
  // A variable that is set but empty counts as unset, as the XDG rules ask.
  const QString data = qEnvironmentVariable("XDG_DATA_HOME");
  return data.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : data;
}

QString UserConfigFolder() {
  const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  return config.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : config;
}

// An existing line for the type gets desktopId moved to its front: "image/png=other.desktop;"
// becomes "image/png=pixmora.desktop;other.desktop;". Without such a line a new one goes right
// below the first defaults header, and without a header the section is appended at the end.
std::string AddDefaultApplication(const std::string& text, const std::string& mime, const std::string& desktopId) {
  std::vector<std::string> lines = SplitLines(text);
  const std::string prefix = mime + "=";
  int header = -1;
  bool inDefaults = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string content = Content(lines[i]);
    if (IsSectionHeader(content)) {
      inDefaults = IsDefaultsHeader(content);
      if (inDefaults && header < 0) header = int(i);
      continue;
    }
    if (!inDefaults || content.rfind(prefix, 0) != 0) continue;
    std::vector<std::string> ids = SplitList(content.substr(prefix.size()));
    // Already first: returning the text unchanged lets MirrorAssociation skip the write.
    if (ids.front() == desktopId) return text;
    ids.erase(std::remove(ids.begin(), ids.end(), desktopId), ids.end());
    lines[i] = prefix + desktopId + ";" + Join(ids, ";") + lines[i].substr(content.size());
    return Join(lines, "");
  }
  const std::string line = prefix + desktopId + ";\n";
  if (header >= 0) {
    // A header on the last line may lack its line end, and the new entry would otherwise run into
    // it.
    if (lines[header].back() != '\n') lines[header] += '\n';
    lines.insert(lines.begin() + header + 1, line);
    return Join(lines, "");
  }
  std::string out = text;
  if (!out.empty() && out.back() != '\n') out += '\n';
  return out + "[Default Applications]\n" + line;
}

// Unlike adding, this goes through every matching line of the defaults sections. A line that names
// no other application is deleted whole: "image/png=pixmora.desktop;" leaves only an empty piece.
std::string RemoveDefaultApplication(const std::string& text, const std::string& mime, const std::string& desktopId) {
  std::vector<std::string> lines = SplitLines(text);
  const std::string prefix = mime + "=";
  bool inDefaults = false, changed = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string content = Content(lines[i]);
    if (IsSectionHeader(content)) {
      inDefaults = IsDefaultsHeader(content);
      continue;
    }
    if (!inDefaults || content.rfind(prefix, 0) != 0) continue;
    std::vector<std::string> ids = SplitList(content.substr(prefix.size()));
    const auto end = std::remove(ids.begin(), ids.end(), desktopId);
    if (end == ids.end()) continue;
    ids.erase(end, ids.end());
    changed = true;
    if (std::all_of(ids.begin(), ids.end(), [](const std::string& id) { return id.empty(); })) {
      // Stepping back makes the loop's increment land on the line that moved up. The index cannot
      // be 0 here, as a section header comes before.
      lines.erase(lines.begin() + i--);
      continue;
    }
    lines[i] = prefix + Join(ids, ";") + lines[i].substr(content.size());
  }
  return changed ? Join(lines, "") : text;
}

void MirrorAssociation(const std::string& ext, bool associated) {
  const std::string lower = LowerAscii(ext);
  const std::string mime = MimeTypeOfExtension(lower);
  if (mime.empty()) return;
  const std::vector<TFormatExtension> extensions = FormatExtensions();
  // The default applies to the whole type, not to one extension: giving back .jpg changes nothing
  // while .jpeg is still associated, since both are image/jpeg.
  if (!associated) {
    for (const TFormatExtension& e : extensions)
      if (e.mime == mime && e.ext != lower && IsAssociated(e.ext)) return;
  } else {
    // The desktop entry and the MIME type are put in place before mimeapps.list refers to them.
    WriteDesktopEntry(extensions);
    WriteMimePackage(extensions);
  }
  const QString list = UserConfigFolder() + QStringLiteral("/mimeapps.list");
  const std::string old = ReadFile(list);
  const std::string now = associated ? AddDefaultApplication(old, mime, DesktopEntryName)
                                     : RemoveDefaultApplication(old, mime, DesktopEntryName);
  if (now != old) WriteIfChanged(list, now);
}

}  // namespace pixmora
