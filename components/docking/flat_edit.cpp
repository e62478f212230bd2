/*
 * Keeps a list of control classes that count as flat, and implements an edit that puts itself on
 * that list and paints its own frame. The edit's frame depends on focus, on the mouse and, through
 * the list, on what kind of control has the focus. Every change of mouse or focus therefore only
 * asks for a repaint, and PaintFrame works the state out afresh through FrameHot.
 */
#include "components/docking/flat_edit.h"

#include <algorithm>
#include <memory>

#include <QApplication>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

#include "components/docking/dockcmn.h"
#include "components/docking/dockvers.h"
#include "platform/drawing.h"
#include "platform/winmsg.h"

using namespace platform;

namespace docking {

namespace {

std::unique_ptr<std::vector<const QMetaObject*>>& Classes() {
  static std::unique_ptr<std::vector<const QMetaObject*>> classes;
  return classes;
}

int& LiveFlatEdits() {
  static int count = 0;
  return count;
}

// The rings of PaintFrame add up to this: 1 + 1 or 2 outside, then 1 in the window colour. The
// contents margins and FitHeight rely on the same sum.
constexpr int FrameWidth = 3;

}  // namespace

void RegisterFlatControlClass(const QMetaObject* AClass) {
  if (!Classes()) Classes() = std::make_unique<std::vector<const QMetaObject*>>();
  Classes()->push_back(AClass);
}

void UnregisterFlatControlClass(const QMetaObject* AClass) {
  if (!Classes()) return;
  auto& list = *Classes();
  // One entry goes per call, so a class registered twice stays listed until its second removal.
  if (const auto it = std::find(list.begin(), list.end(), AClass); it != list.end()) list.erase(it);
  if (list.empty()) Classes().reset();
}

bool ControlIsFlatControl(const TControl* Control) {
  if (!Control || !Classes()) return false;
  const QMetaObject* meta = Control->Object()->metaObject();
  for (const QMetaObject* c : *Classes())
    if (meta->inherits(c)) return true;
  return false;
}

const std::vector<const QMetaObject*>* FlatControlClasses() { return Classes().get(); }

TFlatEdit::TFlatEdit(TComponent* AOwner, QWidget* AParent) : TEdit(AOwner, AParent) {
  // The count of living edits decides: the first registers the class and the destructor of the
  // last removes it, so it is listed once however many edits exist.
  if (LiveFlatEdits()++ == 0) RegisterFlatControlClass(&TFlatEdit::staticMetaObject);
  setFrame(false);
  setContentsMargins(FrameWidth, FrameWidth, FrameWidth, FrameWidth);
  SetHeight(19);
}

TFlatEdit::~TFlatEdit() {
  if (--LiveFlatEdits() == 0) UnregisterFlatControlClass(&TFlatEdit::staticMetaObject);
}

QString TFlatEdit::Version() const { return QString::fromLatin1(docking::DockbarVersionText); }

void TFlatEdit::FitHeight() { SetHeight(QFontMetrics(Font()->ToQFont()).height() + 2 * FrameWidth); }

void TFlatEdit::Loaded() {
  TEdit::Loaded();
  FitHeight();
}

void TFlatEdit::FontChanged() {
  TEdit::FontChanged();
  // While loading, the font may still change; Loaded fits the height once at the end.
  if (!Loading()) FitHeight();
}

bool TFlatEdit::FrameHot() const {
  if (Focused()) return true;
  // Focus in another flat control keeps this edit flat under the mouse.
  return mouseIn_ && !ControlIsFlatControl(ControlOf(QApplication::focusWidget()));
}

void TFlatEdit::PaintFrame(QPainter& DC) const {
  QRect r = rect();
  if (FrameHot()) {
    Frame3D(DC, r, clBtnShadow, clBtnHighlight, 1);
    Frame3D(DC, r, clBtnFace, cl3DLight, 1);
  } else {
    Frame3D(DC, r, clBtnFace, clBtnFace, 2);
  }
  Frame3D(DC, r, clWindow, clWindow, 1);
}

void TFlatEdit::paintEvent(QPaintEvent* event) {
  TEdit::paintEvent(event);
  QPainter p(this);
  // Only the part of the frame that is due.
  const QRegion due = event->region().translated(mapToGlobal(QPoint(0, 0)));
  docking::SelectNCUpdateRgn(this, p, std::uintptr_t(&due));
  PaintFrame(p);
}

void TFlatEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PRINT:
      docking::HandleWMPrint(
          this, Message, [](QWidget* w, QPainter& dc, void*) { static_cast<TFlatEdit*>(w)->PaintFrame(dc); }, nullptr);
      break;
    case WM_PRINTCLIENT: docking::HandleWMPrintClient(this, Message); break;
    default: TEdit::Dispatch(Message);
  }
}

void TFlatEdit::MouseEnter() {
  TEdit::MouseEnter();
  mouseIn_ = true;
  update();
}

void TFlatEdit::MouseLeave() {
  TEdit::MouseLeave();
  mouseIn_ = false;
  update();
}

void TFlatEdit::DoEnter() {
  TEdit::DoEnter();
  update();
}

void TFlatEdit::DoExit() {
  TEdit::DoExit();
  update();
}

void TFlatEdit::EnabledChanged() {
  TEdit::EnabledChanged();
  SetColor(Enabled() ? clWindow : clBtnFace);
}

}  // namespace docking

#include "moc_flat_edit.cpp"
