/*
 * Turns a form's window placement into text values in a settings section and applies such values
 * to a form again. Writing takes one snapshot of the placement and stores both position texts
 * twice, under a plain name and under one that carries the screen size; reading prefers the sized
 * text. Stored rectangles are checked and moved before they reach the window, and the window state
 * is applied after the position. The last two functions open an INI file or registry object for
 * one call and use the form's class name as the section.
 */
#include "components/kit/placement_values.h"

#include <memory>

#include <QRegularExpression>

#include "components/kit/apputils.h"
#include "platform/application.h"
#include "platform/convert.h"
#include "platform/registry.h"
#include "platform/screen.h"

namespace kit {

using platform::TCustomForm;
using platform::TCustomIniFile;

namespace {

const QString sFlags = QStringLiteral("Flags");
const QString sShowCmd = QStringLiteral("ShowCmd");
const QString sPixels = QStringLiteral("PixelsPerInch");
const QString sMinMaxPos = QStringLiteral("MinMaxPos");
const QString sNormPos = QStringLiteral("NormPos");

// The four numbers go out in the order in which WordValue later asks for words 1 to 4, so Four(10,
// 20, 310, 220) gives "10,20,310,220". Changing the order breaks settings that are already stored.
QString Four(int a, int b, int c, int d) { return QStringLiteral("%1,%2,%3,%4").arg(a).arg(b).arg(c).arg(d); }

// Word n (1-based) of a text whose words are separated by spaces and commas,
// as a decimal integer; Default when it is missing or no number.
int WordValue(const QStringList& words, int n, int Default) {
  if (n > words.size()) return Default;
  try {
    return platform::StrToInt(words[n - 1]);
  } catch (const platform::EConvertError&) {
    return Default;
  }
}

QStringList Words(const QString& text) {
  static const QRegularExpression delims(QStringLiteral("[ ,]+"));
  return text.split(delims, Qt::SkipEmptyParts);
}

// A stored window rectangle that could be a window on this desktop: not
// empty, and no wider or taller than all the work areas together. Computed
// in 64 bits, since damaged corners may be anywhere.
bool PlausibleRect(const platform::TRect& r) {
  // The union of the work areas is the limit: two areas of 1920 by 1040 side by side allow a width
  // of 3840, so a stored width of 4000 is refused. Without a work area the union is empty and no
  // rectangle passes.
  QRect desk;
  for (const QRect& a : platform::WorkAreas()) desk |= a;
  const qint64 w = qint64(r.Right) - r.Left, h = qint64(r.Bottom) - r.Top;
  return w > 0 && h > 0 && w <= desk.width() && h <= desk.height();
}

// The text under the sized name, else under the plain one.
QString ReadPosition(TCustomIniFile* ini, const QString& section, const QString& name) {
  // The sized text was written on a screen of today's size, so it fits better than the plain one,
  // which holds whatever was written last on a screen of whatever size.
  QString text = IniReadString(ini, section, name + ScreenSizeSuffix(), QString());
  if (text.isEmpty()) text = IniReadString(ini, section, name, QString());
  return text;
}

// While the application has no main form yet, the form asked about counts as the main one.
bool IsMainForm(TCustomForm* form) {
  const platform::TApplication* app = platform::Application();
  TCustomForm* main = app ? app->MainForm() : nullptr;
  return !main || main == form;
}

}  // namespace

QString ScreenSizeSuffix() {
  return QStringLiteral("(%1x%2)").arg(platform::Screen()->Width()).arg(platform::Screen()->Height());
}

void WriteFormPlacement(TCustomForm* Form, TCustomIniFile* IniFile, const QString& Section) {
  if (!Form) return;
  // A minimised main form reports itself minimised already: there is no
  // application window apart from it; and there are no MDI children.
  const platform::TWindowPlacement p = Form->GetWindowPlacement();
  IniWriteInteger(IniFile, Section, sFlags, int(p.flags));
  IniWriteInteger(IniFile, Section, sShowCmd, p.showCmd);
  IniWriteInteger(IniFile, Section, sPixels, platform::Screen()->PixelsPerInch());
  const QString minMax = Four(p.ptMinPosition.x(), p.ptMinPosition.y(), p.ptMaxPosition.x(), p.ptMaxPosition.y());
  IniWriteString(IniFile, Section, sMinMaxPos + ScreenSizeSuffix(), minMax);
  IniWriteString(IniFile, Section, sMinMaxPos, minMax);
  const platform::TRect& r = p.rcNormalPosition;
  const QString norm = Four(r.Left, r.Top, r.Right, r.Bottom);
  IniWriteString(IniFile, Section, sNormPos + ScreenSizeSuffix(), norm);
  IniWriteString(IniFile, Section, sNormPos, norm);
}

void ReadFormPlacement(TCustomForm* Form, TCustomIniFile* IniFile, const QString& Section, bool LoadState,
                       bool LoadPosition) {
  using namespace platform;
  if (!Form || (!LoadState && !LoadPosition)) return;
  TWindowPlacement p = Form->GetWindowPlacement();
  // A form not yet visible gets SW_HIDE, so that applying the placement below does not show it
  // early.
  if (!Form->isVisible()) p.showCmd = SW_HIDE;
  if (LoadPosition) {
    bool found = false;
    p.flags = unsigned(IniReadInteger(IniFile, Section, sFlags, int(p.flags)));
    if (const QString text = ReadPosition(IniFile, Section, sMinMaxPos); !text.isEmpty()) {
      const QStringList w = Words(text);
      p.ptMinPosition = QPoint(WordValue(w, 1, 0), WordValue(w, 2, 0));
      p.ptMaxPosition = QPoint(WordValue(w, 3, 0), WordValue(w, 4, 0));
      found = true;
    }
    if (const QString text = ReadPosition(IniFile, Section, sNormPos); !text.isEmpty()) {
      const QStringList w = Words(text);
      // A missing or unreadable word falls back to the form's present edge. With the form at left
      // 5 and 300 wide, the text "10,20" gives left 10 and right 305.
      p.rcNormalPosition.Left = WordValue(w, 1, Form->Left());
      p.rcNormalPosition.Top = WordValue(w, 2, Form->Top());
      p.rcNormalPosition.Right = WordValue(w, 3, Form->Left() + Form->Width());
      p.rcNormalPosition.Bottom = WordValue(w, 4, Form->Top() + Form->Height());
      found = true;
    }
    const int ppi = Screen()->PixelsPerInch();
    // Positions are in pixels, so those stored at another screen density are dropped. A missing
    // value reads as the present density and counts as a match.
    if (IniReadInteger(IniFile, Section, sPixels, ppi) != ppi) found = false;
    if (found) {
      TRect& r = p.rcNormalPosition;
      // A form the user cannot size keeps its own width and height and takes just the corner from
      // the settings: "100,100,500,400" for a form of 300 by 200 becomes 100,100,400,300.
      if (Form->BorderStyle() != bsSizeable && Form->BorderStyle() != bsSizeToolWin) {
        r.Right = r.Left + Form->Width();
        r.Bottom = r.Top + Form->Height();
      }
      // A damaged rectangle leaves the form where it is.
      if (PlausibleRect(r)) {
        r = TRect::FromQRect(MoveOntoWorkArea(r.ToQRect(), WorkAreas()));
        // A centring position would compete with the restored one, so it is switched off before
        // the placement is applied.
        if (Form->Position() == poScreenCenter || Form->Position() == poDesktopCenter) Form->SetPosition(poDesigned);
        Form->SetWindowPlacement(p);
      }
    }
  }
  if (LoadState) {
    // This state stands when the settings hold no usable ShowCmd: the SW_HIDE default below
    // matches none of the listed cases.
    TWindowState state = IsMainForm(Form) && Form->Position() == poDefault ? wsMaximized : wsNormal;
    switch (IniReadInteger(IniFile, Section, sShowCmd, SW_HIDE)) {
      case 1:
      case 5:
      case 9: state = wsNormal; break;
      case 2:
      case 6:
      case 7: state = wsMinimized; break;
      case 3: state = wsMaximized; break;
      default: break;
    }
    if (state == wsMinimized && IsMainForm(Form)) {
      // Minimised once the current message is done, as the system would.
      PostMessage(Form, WM_SYSCOMMAND, SC_MINIMIZE);
      return;
    }
    Form->SetWindowState(state);
  }
  Form->Update();
}

void SaveFormPlacement(TCustomForm* Form, const QString& IniFileName, bool UseRegistry) {
  if (!Form) return;
  std::unique_ptr<TCustomIniFile> ini;
  if (UseRegistry) ini = std::make_unique<platform::TRegIniFile>(IniFileName);
  else ini = std::make_unique<platform::TIniFile>(IniFileName);
  // Two forms of one class share this section, so the one saved last wins.
  WriteFormPlacement(Form, ini.get(), Form->ClassName());
}

void RestoreFormPlacement(TCustomForm* Form, const QString& IniFileName, bool UseRegistry) {
  if (!Form) return;
  std::unique_ptr<TCustomIniFile> ini;
  if (UseRegistry) ini = std::make_unique<platform::TRegIniFile>(IniFileName);
  else ini = std::make_unique<platform::TIniFile>(IniFileName);
  ReadFormPlacement(Form, ini.get(), Form->ClassName(), true, true);
}

}  // namespace kit
