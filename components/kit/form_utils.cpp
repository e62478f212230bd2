/*
 * Finds, creates and shows forms, picks unused file names, and keeps grid column widths in
 * settings. Form lookups walk the screen's list in order and take the first match; new forms come
 * from the application object. The settings helpers derive their section from the control, so
 * saving and restoring a grid must arrive at the same section name. File names go through a small
 * parser that splits the mask once, after which each number is only padded and inserted.
 */
#include "components/kit/form_utils.h"

#include <filesystem>

#include "components/kit/apputils.h"
#include "components/kit/placement.h"
#include "components/kit/win_utils.h"
#include "platform/application.h"
#include "platform/exceptions.h"
#include "platform/screen.h"
#include "platform/taskbar.h"

namespace kit {

using platform::TCustomForm;
using platform::TFormClass;

void GetDefaultIniData(platform::TComponent* Control, QString& IniFileName, QString& Section, bool UseRegistry) {
  IniFileName.clear();
  if (Control)
    if (auto* form = dynamic_cast<TCustomForm*>(Control->Owner()))
      for (int i = 0; i < form->ComponentCount(); ++i)
        if (auto* p = dynamic_cast<kit::TFormPlacement*>(form->Components(i))) {
          IniFileName = p->GetIniFileName();
          break;
        }
  Section = GetDefaultSection(Control);
  // Also reached when a placement was found but its file name is empty.
  if (IniFileName.isEmpty()) IniFileName = UseRegistry ? GetDefaultIniRegKey() : GetDefaultIniName();
}

TCustomForm* FindForm(const TFormClass& FormClass) {
  platform::TScreen* screen = platform::Screen();
  for (int i = 0; i < screen->FormCount(); ++i)
    if (FormClass.IsClassOf(screen->Forms(i))) return screen->Forms(i);
  return nullptr;
}

TCustomForm* FindShowForm(const TFormClass& FormClass, const QString& Caption) {
  TCustomForm* form = nullptr;
  platform::TScreen* screen = platform::Screen();
  for (int i = 0; i < screen->FormCount() && !form; ++i) {
    TCustomForm* f = screen->Forms(i);
    // The caption must match exactly, case included.
    if (FormClass.IsClassOf(f) && (Caption.isEmpty() || f->Caption() == Caption)) form = f;
  }
  if (!form) {
    form = platform::Application()->CreateForm(FormClass);
    if (!Caption.isEmpty()) form->SetCaption(Caption);
  }
  if (form->WindowState() == platform::wsMinimized) form->SetWindowState(platform::wsNormal);
  form->Show();
  return form;
}

bool ShowDialog(const TFormClass& FormClass) {
  TCustomForm* form = platform::Application()->CreateForm(FormClass);
  // Deletes the form on every way out, including an exception from ShowModal.
  struct Free {
    TCustomForm* form;
    ~Free() { delete form; }
  } free{form};
  const platform::TModalResult result = form->ShowModal();
  return result == platform::mrOk || result == platform::mrYes;
}

TCustomForm* InstantiateForm(const TFormClass& FormClass, TCustomForm*& Reference) {
  if (!Reference) Reference = platform::Application()->CreateForm(FormClass);
  return Reference;
}

namespace {

// The one integer placeholder of a mask, checked.
struct TMask {
  QString before, after;
  bool left = false;
  int width = 0, precision = 0;
};

[[noreturn]] void BadMask(const QString& mask) {
  throw platform::EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(mask));
}

TMask ParseMask(const QString& mask) {
  TMask m;
  bool found = false;
  // Literal text goes to before until the placeholder is read, then to after. The mask
  // "a%%b%.3d.txt" gives "a%b", precision 3 and ".txt".
  QString* out = &m.before;
  for (qsizetype i = 0; i < mask.size(); ++i) {
    if (mask[i] != u'%') {
      *out += mask[i];
      continue;
    }
    if (++i < mask.size() && mask[i] == u'%') {
      *out += u'%';
      continue;
    }
    if (found) BadMask(mask);
    if (i < mask.size() && mask[i] == u'-') m.left = true, ++i;
    // Stops once the number reaches 1000, so it takes at most four digits after leading zeros and
    // cannot overflow; a fifth digit is left over and fails the check for d below.
    auto number = [&](int& v) {
      while (i < mask.size() && mask[i].isDigit() && v < 1000) v = v * 10 + mask[i++].digitValue();
    };
    number(m.width);
    if (i < mask.size() && mask[i] == u'.') ++i, number(m.precision);
    if (i >= mask.size() || (mask[i] != u'd' && mask[i] != u'D')) BadMask(mask);
    found = true;
    out = &m.after;
  }
  if (!found) BadMask(mask);
  return m;
}

QString Format(const TMask& m, int n) {
  // Precision pads with zeros first, then width pads with spaces: 7 becomes "0007" for "%.4d". A
  // mask of "%03d" still pads with spaces, because its 0 is read as part of the width.
  const QString digits = QString::number(n).rightJustified(m.precision, u'0');
  const QString field = m.left ? digits.leftJustified(m.width, u' ') : digits.rightJustified(m.width, u' ');
  return m.before + field + m.after;
}

}  // namespace

QString GetUniqueFileNameInDir(const QString& Path, const QString& FileNameMask) {
  const TMask mask = ParseMask(FileNameMask);
  QString dir = Path;
  if (!dir.isEmpty() && !dir.endsWith(u'/')) dir += u'/';
  for (int i = 0;; ++i) {
    const QString name = Format(mask, i);
    // The error_code overload does not throw; a path that cannot be examined counts as not
    // existing, so its name is returned. Folders count as taken too. Nothing is created here, so
    // the name is known to be free only at the moment of the test.
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::path((dir + name).toStdString()), ec)) return name;
    // Tested before the increment, which would overflow int.
    if (i == 2147483647) return {};
  }
}

void AppBroadcast(unsigned Msg, std::uintptr_t WParam, std::intptr_t LParam) {
  platform::TScreen* screen = platform::Screen();
  for (int i = 0; i < screen->FormCount(); ++i) platform::SendMessage(screen->Forms(i), Msg, WParam, LParam);
}

void AppTaskbarIcons(bool AppOnly) {
  platform::TScreen* screen = platform::Screen();
  const platform::TApplication* app = platform::Application();
  TCustomForm* main = app ? app->MainForm() : nullptr;
  for (int i = 0; i < screen->FormCount(); ++i) {
    TCustomForm* form = screen->Forms(i);
    // A form placed inside another window has no taskbar presence.
    if (!form->isWindow()) continue;
    platform::SetTaskbarEntry(form, !AppOnly || form == main);
  }
  if (AppOnly && main) SwitchToWindow(main, false);
}

void SaveGridLayout(platform::TCustomGrid* Grid, platform::TCustomIniFile* IniFile) {
  if (!Grid) return;
  const QString section = GetDefaultSection(Grid);
  // The names count columns by position, so a stored width belongs to the index and not to the
  // column's content.
  for (int i = 0; i < Grid->ColCount(); ++i)
    IniWriteInteger(IniFile, section, QStringLiteral("Item%1").arg(i), Grid->ColWidths(i));
}

void RestoreGridLayout(platform::TCustomGrid* Grid, platform::TCustomIniFile* IniFile) {
  if (!Grid) return;
  const QString section = GetDefaultSection(Grid);
  // A width no column could have (below 0 or wider than the desktop) is
  // damage: that column keeps its width.
  QRect desk;
  // The union of the work areas sets the limit: two of 1920 side by side allow widths up to 3840.
  for (const QRect& a : platform::WorkAreas()) desk |= a;
  for (int i = 0; i < Grid->ColCount(); ++i) {
    const int width = IniReadInteger(IniFile, section, QStringLiteral("Item%1").arg(i), Grid->ColWidths(i));
    if (width >= 0 && width <= desk.width()) Grid->SetColWidths(i, width);
  }
}

namespace {

[[noreturn]] void NoMDIForms() {
  throw platform::EInvalidOperation("Cannot create form. No MDI forms are currently active");
}

}  // namespace

void SaveMDIChildren(TCustomForm*, platform::TCustomIniFile*) { NoMDIForms(); }

void RestoreMDIChildren(TCustomForm*, platform::TCustomIniFile*) { NoMDIForms(); }

}  // namespace kit
