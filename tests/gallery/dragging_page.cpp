// The "dragging" page: what a drag shows. An image-window mock with a bar
// docked left and an empty right dock; the 1-pixel checker outline of a bar
// about to dock there, and the thick outline of a floating bar being sized
// beside its window.
#include <vector>

#include <QGuiApplication>
#include <QScreen>

#include "components/docking/docktlbr.h"
#include "components/docking/drag_outline.h"
#include "components/docking/toolbar_button.h"
#include "platform/application.h"
#include "platform/extctrls.h"
#include "platform/forms.h"
#include "platform/graphics.h"
#include "platform/stdctrls.h"
#include "tests/gallery/pages.h"

namespace dragging_page {

using namespace platform;
using namespace docking;

namespace {

// Carries the page's parts from DraggingPage to ShootDragging, which is handed only the form. The
// form owns the dock and the bar; the outlines belong to the shot, which deletes them itself.
struct Parts {
  TDockEx* right = nullptr;
  TToolbarEx* floating = nullptr;
  std::vector<TDragOutline*> outlines;
} parts;

// Adds count buttons with a separator after the second, so 5 buttons split into 2 and 3, and 4
// into 2 and 2. The colours repeat after four: the fifth button has the first one's.
void AddButtons(TCustomForm* form, TToolbarEx* tb, int count) {
  const QRgb marks[] = {0xFF0000C0, 0xFFC00000, 0xFF008000, 0xFFC0C000};
  for (int i = 0; i < count; ++i) {
    QImage image(16, 16, QImage::Format_RGB32);
    // Magenta is the see-through colour. The square covers pixels 3 to 12 both ways, which leaves
    // a magenta border of 3 pixels all round.
    image.fill(0xFFFF00FF);
    for (int y = 3; y < 13; ++y)
      for (int x = 3; x < 13; ++x) image.setPixel(x, y, marks[i % 4]);
    auto* bitmap = new TBitmap;
    // The form becomes the bitmap's parent and deletes it along with itself.
    bitmap->setParent(form);
    bitmap->SetImage(image);
    auto* b = new docking::TToolbarButtonEx(form);
    b->SetBounds(0, 0, 23, 22);
    b->SetGlyph(bitmap);
    b->SetParent(tb);
    if (i == 1) (new TToolbarSepEx(form))->SetParentToolbar(tb);
  }
}

TCustomForm* DraggingPage() {
  auto* form = new TForm(Application());
  form->SetBorderStyle(bsDialog);
  form->SetCaption("Dragging and sizing");
  form->SetBounds(60, 60, 640, 360);
  auto* label = new TLabel(form, form);
  label->SetCaption("Image window: a bar docked left, a bar about to dock right; a floating bar being sized");
  label->SetBounds(12, 8, 600, 16);
  auto* image = new TPanel(form, form);
  image->SetBounds(12, 28, 360, 300);
  image->SetColor(clWhite);
  auto* left = new TDockEx(form, image);
  left->SetPosition(dpLeft);
  // Stays empty on purpose: the shot needs only its place on the screen, to draw the outline of a
  // bar about to dock there.
  parts.right = new TDockEx(form, image);
  parts.right->SetPosition(dpRight);
  auto* tools = new TToolbarEx(form);
  tools->SetCaption("Tools");
  tools->SetCloseButtonWhenDocked(true);
  tools->SetDockedTo(left);
  AddButtons(form, tools, 5);
  parts.floating = new TToolbarEx(form);
  parts.floating->SetCaption("Palette");
  parts.floating->SetHideWhenInactive(false);
  parts.floating->SetFloatingMode(fmOnTopOfAllForms);
  parts.floating->SetParentComponent(form);
  AddButtons(form, parts.floating, 4);
  return form;
}

// The floating bar and the outlines are windows of their own, so grabbing the form alone would
// miss them. They are placed in screen coordinates and the picture is cut from a grab of the
// screen.
bool ShootDragging(TCustomForm* form, const QString& dir, const QString& name) {
  const QRect frame = form->Widget()->frameGeometry();
  TToolbarEx* f = parts.floating;
  f->SetBounds(frame.x() + 420, frame.y() + 120, f->Width(), f->Height());
  f->UpdateVisibility();
  f->raise();
  // A bar of 27 x 140 dropping into the right dock, and the floating bar's
  // size outline grown to two rows.
  const QRect dock(parts.right->mapToGlobal(QPoint(0, 0)), parts.right->size());
  auto* docking = new TDragOutline;
  // QRect's right() is the last column inside, so right() - 26 with a width of 27 ends exactly on
  // the dock's edge: for right() = 399 the outline covers 373 to 399. The last argument is the
  // line's thickness.
  docking->ShowFrame(QRect(dock.right() - 26, dock.top() + 40, 27, 140), 1);
  auto* sizing = new TDragOutline;
  const int b = f->FloatingBorderSize();
  // Starts at the bar's own corner, 40 pixels narrower and 28 taller, and is as thick as the bar's
  // floating border.
  sizing->ShowFrame(QRect(f->geometry().topLeft(), QSize(f->width() - 40, f->height() + 28)), b);
  parts.outlines = {docking, sizing};
  // Lets the new windows appear and paint before the grab; without it they could be missing from
  // the picture.
  for (int i = 0; i < 20; ++i) QGuiApplication::processEvents();
  const QRect area = frame.united(f->geometry());
  // The area is in screen coordinates but cuts an image, so the two must match: a screen starting
  // at 0, 0 with one image pixel per unit.
  const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage().copy(area);
  // Deleted only after the grab, as they must be on the screen for it; clearing the list then
  // leaves no dangling pointers.
  for (TDragOutline* o : parts.outlines) delete o;
  parts.outlines.clear();
  return shot.save(dir + "/" + name + ".png");
}

const gallery::PageRegistrar registered("dragging", DraggingPage, ShootDragging);

}  // namespace

}  // namespace dragging_page
