// The Standard bar: the file, print, scan and clipboard buttons, the zoom
// control, and the info, cascade, preferences and help buttons, in the top
// dock FuncDock. The buttons' pictures are drawn here; each command binds
// its button's OnClick where it is written, and a button stays disabled
// until then.
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include "app/forms/main_form.h"
#include "app/forms/zoom.h"
#include "components/docking/docktlbr.h"
#include "components/docking/toolbar_button.h"
#include "platform/bitmaps.h"
#include "platform/comctrls.h"
#include "platform/stdctrls.h"

namespace pixmora {

namespace funcbar {

constexpr int GlyphSize = 16;
// The see-through colour: the glyph's bottom-left pixel keeps it.
const QColor SeeThrough(255, 0, 255);

enum class Picture {
  New,
  Open,
  Save,
  CloseAll,
  Print,
  Acquire,
  Cut,
  Copy,
  Paste,
  PasteAsNew,
  Delete,
  Info,
  Cascade,
  Prefs,
  Help
};

void Page(QPainter& p, int x, int y, int w, int h) {
  p.setPen(Qt::black);
  p.setBrush(Qt::white);
  p.drawRect(x, y, w, h);
  p.setPen(QColor(128, 128, 128));
  for (int row = y + 3; row < y + h - 1; row += 2) p.drawLine(x + 2, row, x + w - 2, row);
}

void Draw(QPainter& p, Picture picture) {
  switch (picture) {
    case Picture::New: Page(p, 3, 1, 10, 13); break;
    case Picture::Open:
      p.setPen(Qt::black);
      p.setBrush(QColor(224, 192, 0));
      p.drawRect(1, 4, 13, 9);
      p.drawRect(1, 2, 5, 2);
      break;
    case Picture::Save:
      p.setPen(Qt::black);
      p.setBrush(QColor(0, 0, 160));
      p.drawRect(1, 1, 13, 13);
      p.setBrush(Qt::white);
      p.drawRect(4, 1, 7, 5);
      p.setBrush(QColor(192, 192, 192));
      p.drawRect(4, 9, 7, 5);
      break;
    case Picture::CloseAll:
      Page(p, 5, 1, 9, 11);
      Page(p, 1, 4, 9, 11);
      p.setPen(QPen(QColor(192, 0, 0), 2));
      p.drawLine(3, 7, 8, 12);
      p.drawLine(8, 7, 3, 12);
      break;
    case Picture::Print:
      Page(p, 4, 1, 7, 6);
      p.setPen(Qt::black);
      p.setBrush(QColor(192, 192, 192));
      p.drawRect(1, 7, 13, 6);
      p.fillRect(11, 9, 2, 1, QColor(0, 160, 0));
      break;
    case Picture::Acquire:
      p.setPen(Qt::black);
      p.setBrush(QColor(192, 192, 192));
      p.drawRect(1, 6, 13, 7);
      p.setBrush(QColor(96, 160, 224));
      p.drawRect(3, 8, 9, 2);
      p.setPen(QColor(0, 0, 160));
      p.drawLine(7, 1, 7, 5);
      break;
    case Picture::Cut:
      p.setPen(QPen(Qt::black, 1));
      p.drawLine(5, 1, 9, 9);
      p.drawLine(10, 1, 6, 9);
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(2, 9, 4, 4);
      p.drawEllipse(9, 9, 4, 4);
      break;
    case Picture::Copy:
      Page(p, 1, 1, 8, 10);
      Page(p, 6, 4, 8, 10);
      break;
    case Picture::Paste:
      p.setPen(Qt::black);
      p.setBrush(QColor(160, 96, 32));
      p.drawRect(1, 2, 11, 12);
      p.setBrush(QColor(192, 192, 192));
      p.drawRect(4, 1, 5, 2);
      Page(p, 6, 6, 8, 8);
      break;
    case Picture::PasteAsNew:
      p.setPen(Qt::black);
      p.setBrush(QColor(160, 96, 32));
      p.drawRect(1, 2, 9, 10);
      Page(p, 5, 5, 9, 9);
      p.setPen(QPen(QColor(0, 128, 0), 2));
      p.drawLine(9, 7, 9, 12);
      p.drawLine(7, 9, 12, 9);
      break;
    case Picture::Delete:
      p.setPen(QPen(QColor(192, 0, 0), 3));
      p.drawLine(3, 3, 12, 12);
      p.drawLine(12, 3, 3, 12);
      break;
    case Picture::Info:
      p.setPen(Qt::black);
      p.setBrush(QColor(0, 64, 192));
      p.drawEllipse(1, 1, 13, 13);
      p.fillRect(7, 4, 2, 2, Qt::white);
      p.fillRect(7, 7, 2, 5, Qt::white);
      break;
    case Picture::Cascade:
      for (int i = 0; i < 3; ++i) {
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawRect(1 + 3 * i, 1 + 3 * i, 8, 7);
        p.fillRect(2 + 3 * i, 2 + 3 * i, 7, 2, QColor(0, 0, 128));
      }
      break;
    case Picture::Prefs:
      p.setPen(Qt::black);
      p.setBrush(Qt::white);
      for (int y : {1, 6, 11}) {
        p.drawRect(1, y, 3, 3);
        p.drawLine(6, y + 2, 14, y + 2);
      }
      p.setPen(QPen(QColor(0, 128, 0), 1));
      p.drawLine(2, 8, 3, 9);
      p.drawLine(3, 9, 5, 6);
      break;
    case Picture::Help: {
      p.setPen(QPen(QColor(0, 0, 160), 2));
      p.setBrush(Qt::NoBrush);
      QPainterPath hook;
      hook.moveTo(4, 5);
      hook.cubicTo(4, 0, 12, 0, 12, 5);
      hook.cubicTo(12, 8, 8, 7, 8, 10);
      p.drawPath(hook);
      p.fillRect(7, 12, 2, 2, QColor(0, 0, 160));
      break;
    }
  }
}

platform::TBitmap* GlyphOf(Picture picture, platform::TComponent*) {
  QImage image(GlyphSize, GlyphSize, QImage::Format_RGB32);
  image.fill(SeeThrough);
  {
    QPainter p(&image);
    Draw(p, picture);
  }
  image.setPixelColor(0, GlyphSize - 1, SeeThrough);
  auto* bitmap = new platform::TBitmap();
  bitmap->SetImage(image);
  return bitmap;
}

}  // namespace funcbar

using namespace funcbar;

void TMainForm::BuildFuncbar() {
  FuncDock = new docking::TDockEx(this, ClientWidget());
  FuncDock->SetName("FuncDock");
  FuncDock->SetAllowDrag(false);
  FuncDock->SetFixAlign(true);
  Funcbar = new docking::TToolbarEx(this);
  Funcbar->SetName("Funcbar");
  Funcbar->SetCaption("Standard");
  Funcbar->SetDockedTo(FuncDock);
  Funcbar->BeginUpdate();

  // The bar sorts its controls by their left edges when the form is
  // loaded: each goes after the one before, as a form's resource has them.
  int x = 0;
  auto next = [&x](platform::TControl* c) {
    c->SetLeft(x);
    x += c->Width();
  };
  auto add = [this, &next](const QString& name, platform::TBitmap* glyph, const QString& hint, int width = 0) {
    auto* b = new docking::TToolbarButtonEx(this);
    b->SetName(name);
    if (width) b->SetBounds(0, 0, width, 22);
    b->SetGlyph(glyph);
    b->SetHint(hint);
    b->SetEnabled(false);
    b->SetParent(Funcbar);
    next(b);
    return b;
  };
  auto button = [this, &add](const QString& name, Picture picture, const QString& hint) {
    std::unique_ptr<platform::TBitmap> glyph(GlyphOf(picture, this));
    return add(name, glyph.get(), hint);
  };
  auto separator = [this, &next] {
    auto* sep = new docking::TToolbarSepEx(this);
    sep->SetParentToolbar(Funcbar);
    next(sep);
  };
  NewBtn = button("NewBtn", Picture::New, "New Picture");
  OpenBtn = button("OpenBtn", Picture::Open, "Open Picture");
  SaveBtn = button("SaveBtn", Picture::Save, "Save Picture");
  CloseAllBtn = button("CloseAllBtn", Picture::CloseAll, "Close All Pictures");
  separator();
  PrintBtn = button("PrintBtn", Picture::Print, "Print Picture");
  AcquireBtn = button("AcquireBtn", Picture::Acquire, "Acquire Picture");
  separator();
  CutBtn = button("CutBtn", Picture::Cut, "Cut");
  CopyBtn = button("CopyBtn", Picture::Copy, "Copy");
  PasteBtn = button("PasteBtn", Picture::Paste, "Paste");
  PasteAsNewBtn = button("PasteAsNewBtn", Picture::PasteAsNew, "Paste as New Picture");
  DeleteBtn = button("DeleteBtn", Picture::Delete, "Delete");
  // Undo and redo of the current image (30 wide, room for the step list's
  // drop-down; pictures of the palette's script): the activity tick enables
  // them, their commands come with the undo commands.
  // Their hints name the newest steps, with the undo commands.
  auto undoButton = [&add](const QString& name, const QString& resource) {
    platform::TBitmap glyph;
    glyph.LoadFromResourceName(platform::HInstance, resource);
    return add(name, &glyph, QString(), 30);
  };
  UndoBtn = undoButton(QStringLiteral("UndoBtn"), QStringLiteral("UNDOBTN"));
  RedoBtn = undoButton(QStringLiteral("RedoBtn"), QStringLiteral("REDOBTN"));
  separator();

  ZoomLabel = new platform::TLabel(this);
  ZoomLabel->SetName("ZoomLabel");
  ZoomLabel->SetAlignment(platform::taCenter);
  ZoomLabel->SetLayout(platform::tlCenter);
  ZoomLabel->SetAutoSize(false);
  ZoomLabel->SetBounds(0, 0, 32, 22);
  ZoomLabel->SetParent(Funcbar);
  next(ZoomLabel);
  Zoom = new platform::TCustomUpDown(this);
  Zoom->SetName("Zoom");
  Zoom->SetOrientation(platform::udHorizontal);
  Zoom->SetMin(ZoomLowest);
  Zoom->SetMax(ZoomHighest);
  Zoom->SetPosition(1);
  Zoom->SetBounds(0, 0, 31, 22);
  Zoom->SetParent(Funcbar);
  next(Zoom);
  Zoom->OnClick = [this](platform::TComponent* Sender, platform::TUDBtnType Button) {
    ZoomClick(Sender, Button == platform::btNext ? 0 : 1);
  };
  separator();

  InfoBtn = button("InfoBtn", Picture::Info, "Picture Info");
  CascadeBtn = button("CascadeBtn", Picture::Cascade, "Cascade Windows");
  PrefsBtn = button("PrefsBtn", Picture::Prefs, "Preferences");
  HelpBtn = button("HelpBtn", Picture::Help, "Help");
  HelpBtn->OnClick = [this](platform::TComponent* Sender) { HelpBtnClick(Sender); };
  HelpBtn->SetEnabled(true);
  Funcbar->EndUpdate();
  ZoomLabel->SetCaption(ZoomLabelAt(1));

  Dock = new docking::TDockEx(this, ClientWidget());
  Dock->SetName("Dock");
  Dock->SetPosition(docking::dpBottom);
  // The option and grid bars stay where the tools put them.
  Dock->SetAllowDrag(false);
  // The main window is as high as its docks: a bar shown, hidden or grown
  // in the bottom dock fits it again once the dock has arranged.
  auto refit = [this] {
    if (refitPending_) return;
    refitPending_ = true;
    QTimer::singleShot(0, this, [this] {
      refitPending_ = false;
      FitToolbars();
    });
  };
  Dock->OnInsertRemoveBar = [refit](platform::TComponent*, bool, docking::TCustomToolWindowEx*) { refit(); };
  // A wider or narrower window (the window manager's maximise on its way)
  // that leaves the dock as high as it was changes nothing.
  Dock->OnResize = [this, refit](platform::TComponent*) {
    if (Dock->Height() != fittedDockHeight_) refit();
  };
}

}  // namespace pixmora
