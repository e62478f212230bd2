/*
 * Finds the file of a language, decodes it to UTF-8 text and serves that text in two ways: as a
 * lookup table for messages and as property values set on components. Load keeps the whole decoded
 * text, so TranslateForm can apply sections later without reading the file again, but finds none
 * until a load has succeeded. Lookups fall back to the key, so messages still show with no
 * language loaded. A separate scan collects the names of available languages through a callback
 * that stores them in the global Lang.
 */
#include "app/services/lang.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include "app/services/lang_decoder.h"
#include "app/services/preferences.h"
#include "app/startup.h"
#include "components/docking/tree_scanner.h"
#include "platform/application.h"
#include "platform/forms.h"
#include "platform/properties.h"
#include "platform/screen.h"

namespace pixmora {

TLang* Lang = nullptr;

namespace {

// Blanks and control characters.
bool IsBlank(QChar c) { return c.unicode() <= 0x20; }

// Unlike QString::trimmed() this keeps Unicode spaces such as the no-break space; it also drops
// the carriage return that Lines leaves at the end of a CRLF line.
QString Trimmed(const QString& s) {
  qsizetype begin = 0, end = s.size();
  while (begin < end && IsBlank(s[begin])) ++begin;
  while (end > begin && IsBlank(s[end - 1])) --end;
  return s.mid(begin, end - begin);
}

QString TrimmedRight(const QString& s) {
  qsizetype end = s.size();
  while (end > 0 && IsBlank(s[end - 1])) --end;
  return s.left(end);
}

QStringList Lines(const std::string& text) { return QString::fromUtf8(text).split(u'\n'); }

QString AtToBlank(QString s) { return s.replace(u'@', u' '); }

constexpr qint64 MaxLanguageFileSize = 4 << 20;

// A "[Messages]" text is cut here, as the lines it was read from were.
constexpr int MaxMessageLength = 1024;

// The folders searched for language files, in order.
QStringList LanguageFolders() {
  const QString dir = QString::fromStdString(ProgramDir);
  if (dir.isEmpty()) return {};
  // Callers append a file name directly, so each folder has to end in a slash; cleanPath drops it,
  // hence the one added back.
  return {dir, QDir::cleanPath(dir + QStringLiteral("../share/pixmora/lang")) + u'/'};
}

}  // namespace

TLang::TLang() = default;
TLang::~TLang() = default;

QString FindLanguageFile(const QString& language) {
  const QString wanted = language + QStringLiteral(".lng");
  for (const QString& folder : LanguageFolders()) {
    // Listing the folder instead of testing one path lets "english" find "English.lng" on a
    // case-sensitive file system, and returns the spelling on disk.
    const QStringList names = QDir(folder).entryList(QDir::Files);
    for (const QString& name : names)
      if (name.compare(wanted, Qt::CaseInsensitive) == 0) return folder + name;
  }
  return {};
}

void TLang::Load(const QString& language) {
  const QString path = FindLanguageFile(language);
  std::vector<std::uint8_t> file;
  // Larger files are no language files; reading them whole would only cost.
  if (!path.isEmpty() && QFileInfo(path).size() <= MaxLanguageFileSize) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    if (in) file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) file.clear();
  }
  std::string text, reason;
  // A missing or oversized file leaves the buffer empty and ends here like a damaged one. Nothing
  // has been replaced yet, so the message box still takes its texts from the previous table.
  if (file.empty() || !lng::DecodeLanguageFile(file, text, reason)) {
    LangMessageBox("Can't Load Language File", "Error", platform::MB_OK | platform::MB_ICONEXCLAMATION);
    return;
  }
  text_ = std::move(text);

  LangKeys.clear();
  LangTexts.clear();
  const QStringList lines = Lines(text_);
  qsizetype i = 0;
  while (i < lines.size() && Trimmed(lines[i]).toUpper() != QStringLiteral("[MESSAGES]")) ++i;
  // The first step passes the header; without one, i is already at the end and the table stays
  // empty. Only a '[' in the first column ends the section.
  for (++i; i < lines.size() && !lines[i].startsWith(u'['); ++i) {
    const QString line = Trimmed(lines[i]);
    if (line.isEmpty() || line.startsWith(u';')) continue;
    const qsizetype eq = line.indexOf(u'=');
    const QString key = eq < 0 ? QString() : Trimmed(line.left(eq));
    const QString value = eq < 0 ? line : Trimmed(line.mid(eq + 1));
    LangKeys << key;
    // Trimming comes before the '@' replacement, so "Name:@" keeps a trailing blank as "Name: ".
    LangTexts << AtToBlank(value).left(MaxMessageLength);
  }
}

namespace {

// A form the section addresses, with its place and size before it.
struct TFormBefore {
  QPointer<platform::TCustomForm> form;
  QRect bounds;
};

// A form the section moved or sized stays inside the work area and no
// smaller than it was built: a section's Width=99999 or Height=-5 would
// leave a dialog that no window manager shows and no key reaches.
void KeepInWorkArea(platform::TCustomForm& form, const QRect& before) {
  const QRect now(form.Left(), form.Top(), form.Width(), form.Height());
  if (now == before) return;
  const QRect area = platform::NearestWorkArea(QRect(now.topLeft(), QSize(std::max(now.width(), 1), 1)));
  // The lower bound is capped by the area because std::clamp needs its bounds in order. For a form
  // built 400 wide and an area of 1920, a width of 99999 becomes 1920 and 10 becomes 400.
  const int w = std::clamp(now.width(), std::min(before.width(), area.width()), area.width());
  const int h = std::clamp(now.height(), std::min(before.height(), area.height()), area.height());
  // With w already fitted to the area, the upper limit cannot fall below the left edge. In an area
  // from 0 to 1920 with w = 400, a left of 3000 becomes 1520.
  const int x = std::clamp(now.left(), area.left(), area.left() + area.width() - w);
  const int y = std::clamp(now.top(), area.top(), area.top() + area.height() - h);
  if (QRect(x, y, w, h) != now) form.SetBounds(x, y, w, h);
}

}  // namespace

void TLang::TranslateForm(const QString& section) {
  const QStringList lines = Lines(text_);
  qsizetype i = 0;
  while (i < lines.size() && Trimmed(lines[i]) != section) ++i;
  if (i == lines.size()) return;
  platform::TApplication* app = platform::Application();
  rootForm_ = app ? app->FindComponent(section.mid(1, section.size() - 2)) : nullptr;
  std::vector<TFormBefore> forms;
  const auto note = [&](platform::TComponent* root) {
    auto* form = dynamic_cast<platform::TCustomForm*>(root);
    // A form is recorded once, when it first becomes the root, so returning to it later does not
    // replace its earlier bounds.
    if (!form || std::any_of(forms.begin(), forms.end(), [&](const TFormBefore& f) { return f.form == form; })) return;
    forms.push_back({form, QRect(form->Left(), form->Top(), form->Width(), form->Height())});
  };
  note(rootForm_);
  for (++i; i < lines.size() && !lines[i].startsWith(u'['); ++i) {
    const QString& line = lines[i];
    const qsizetype eq = line.indexOf(u'=');
    if (line.startsWith(u';') || eq < 0) continue;
    ApplyEntry(line.left(eq), AtToBlank(TrimmedRight(line.mid(eq + 1))));
    note(rootForm_);
  }
  rootForm_ = nullptr;
  // Bounds are checked only after the whole section, since left, top, width and height arrive as
  // separate entries and a half-changed rectangle would be judged wrongly.
  for (const TFormBefore& f : forms)
    if (f.form) KeepInWorkArea(*f.form, f.bounds);
}

namespace {

// Components renamed since language files were written: an older file's
// entries still reach them under their old names.
QString RenamedComponent(const QString& oldName) {
  if (oldName == QLatin1String("FilterFactory1")) return QStringLiteral("FormulaFilter1");
  return {};
}

}  // namespace

// An entry starting with '>' makes the component named by its value the new root. Otherwise the
// name is a path from the root: "Panel1.Button1.Caption" finds Panel1, then Button1 in it, and
// sets Caption. A part that is not found turns the target null, and the entry is then ignored, as
// is one with an empty value.
void TLang::ApplyEntry(const QString& name, const QString& value) {
  if (name.startsWith(u'>')) {
    platform::TApplication* app = platform::Application();
    rootForm_ = app ? app->FindComponent(value) : nullptr;
    return;
  }
  platform::TComponent* target = rootForm_;
  QString rest = name;
  for (qsizetype dot; (dot = rest.indexOf(u'.')) >= 0;) {
    const QString first = Trimmed(rest.left(dot));
    rest = Trimmed(rest.mid(dot + 1));
    platform::TComponent* found = target ? target->FindComponent(first) : nullptr;
    const QString renamed = found || !target ? QString() : RenamedComponent(first);
    target = renamed.isEmpty() ? found : target->FindComponent(renamed);
  }
  if (target && !value.isEmpty()) platform::SetPropertyText(target->Object(), rest, value);
}

void LoadLanguage() {
  if (Language.empty() || !Lang) return;
  Lang->Load(QString::fromStdString(Language));
  Lang->TranslateForm(QStringLiteral("[Translations]"));
}

QString LangText(const QString& key) {
  if (Lang) {
    // The match is case-sensitive and the first of duplicate keys wins, even when its text is
    // empty.
    const qsizetype i = Lang->LangKeys.indexOf(key);
    if (i >= 0 && !Lang->LangTexts[i].isEmpty()) return Lang->LangTexts[i];
  }
  return key;
}

std::string LangText(const std::string& key) { return LangText(QString::fromStdString(key)).toStdString(); }

std::string LangText(const char* key) { return LangText(QString::fromUtf8(key)).toStdString(); }

int LangMessageBox(const std::string& key, const std::string& captionKey, unsigned flags) {
  platform::TApplication* app = platform::Application();
  if (!app) return platform::IDCANCEL;
  return app->MessageBox(LangText(QString::fromStdString(key)), LangText(QString::fromStdString(captionKey)), flags);
}

void AddLanguageFile(platform::TComponent* Sender) {
  auto* scanner = dynamic_cast<docking::TTreeScanner*>(Sender);
  if (!scanner || !Lang) return;
  // Lower-casing first makes "FRENCH.lng" and "french.lng" the same entry, "French", also across
  // the two folders. Only the last suffix is removed, and a file named just ".lng" leaves nothing
  // to list.
  const QString base = QFileInfo(scanner->FileFound()).completeBaseName().toLower();
  if (base.isEmpty()) return;
  const QString name = base.left(1).toUpper() + base.mid(1);
  if (!Lang->LangFiles.contains(name)) Lang->LangFiles << name;
}

void ScanLanguageFiles(docking::TTreeScanner& scanner) {
  scanner.Recursive = false;
  scanner.FileMask = QStringLiteral("*.lng");
  scanner.OnFileFound = AddLanguageFile;
  for (const QString& folder : LanguageFolders()) {
    if (!QFileInfo(folder).isDir()) continue;
    scanner.InitialDirectory = folder;
    scanner.ScanTree();
  }
}

}  // namespace pixmora
