// The "docking" page: a main-window mock with a toolbar of buttons and
// separators in its top dock and two bars in its bottom dock, an image-window
// mock with a bar docked left (handle, grips, close square), a floating bar
// with its small caption, a floating toolbar wrapped in two rows, and a dock
// whose background lets its own colour show through.
#include <vector>

#include <QPainter>

#include "components/docking/docktlbr.h"
#include "components/docking/toolbar_button.h"
#include "platform/application.h"
#include "platform/extctrls.h"
#include "platform/forms.h"
#include "platform/graphics.h"
#include "platform/stdctrls.h"
#include "tests/gallery/pages.h"
#include "tests/support/marked_glyph.h"

namespace docking_page {

using namespace platform;
using namespace docking;

namespace {

std::vector<TCustomToolWindowEx*> floating;

void AddButtons(TCustomForm* form, TToolbarEx* tb, const std::vector<int>& groups) {
  const QRgb marks[] = {0xFF0000C0, 0xFFC00000, 0xFF008000, 0xFFC0C000};
  tb->BeginUpdate();
  for (std::size_t g = 0; g < groups.size(); ++g) {
    for (int i = 0; i < groups[g]; ++i) {
      auto* b = new docking::TToolbarButtonEx(form);
      b->SetBounds(0, 0, 23, 22);
      b->SetGlyph(gallery::MarkedGlyph(form, marks[(g + std::size_t(i)) % 4]));
      b->SetParent(tb);
    }
    if (g + 1 < groups.size()) (new TToolbarSepEx(form))->SetParentToolbar(tb);
  }
  tb->EndUpdate();
}

// A gradient with dots of the transparent colour (the bottom-left pixel's),
// where the dock's own colour shows through.
QImage GradientTile() {
  QImage tile(32, 32, QImage::Format_RGB32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const bool hole = (x % 8 < 4) != (y % 8 < 4);
      tile.setPixel(x, y, hole ? 0xFFFF00FF : qRgb(60 + 5 * x, 90 + 4 * y, 200));
    }
  return tile;
}

TLabel* Heading(TCustomForm* form, int x, int y, const QString& text) {
  auto* label = new TLabel(form, form);
  label->SetCaption(text);
  label->SetBounds(x, y, 330, 16);
  return label;
}

TPanel* Mock(TCustomForm* form, const QRect& r) {
  auto* panel = new TPanel(form, form);
  panel->SetBounds(r.x(), r.y(), r.width(), r.height());
  panel->SetColor(clAppWorkSpace);
  return panel;
}

TToolbarEx* Bar(TCustomForm* form, const QString& caption) {
  auto* tb = new TToolbarEx(form);
  tb->SetCaption(caption);
  tb->SetHideWhenInactive(false);
  return tb;
}

TCustomForm* DockingPage() {
  auto* form = new TForm(Application());
  form->SetBorderStyle(bsDialog);
  form->SetCaption("Docks and toolbars");
  form->SetBounds(60, 60, 720, 470);

  Heading(form, 12, 8, "Main window: toolbar on top, two bars at the bottom");
  TPanel* main = Mock(form, QRect(12, 28, 380, 180));
  auto* top = new TDockEx(form, main);
  top->SetAllowDrag(false);
  top->SetFixAlign(true);
  auto* bottom = new TDockEx(form, main);
  bottom->SetPosition(dpBottom);
  bottom->SetAllowDrag(false);
  TToolbarEx* func = Bar(form, "Functions");
  func->SetDockedTo(top);
  AddButtons(form, func, {3, 2, 4, 2});
  TToolbarEx* grid = Bar(form, "Grid");
  grid->SetDockedTo(bottom);
  AddButtons(form, grid, {2});
  TToolbarEx* options = Bar(form, "Options");
  options->SetDockPos(80);
  options->SetDockedTo(bottom);
  AddButtons(form, options, {1, 3});

  Heading(form, 12, 222, "Image window: a bar docked left");
  TPanel* image = Mock(form, QRect(12, 242, 300, 200));
  auto* left = new TDockEx(form, image);
  left->SetPosition(dpLeft);
  left->SetLimitToOneRow(true);
  TToolbarEx* tools = Bar(form, "Tools");
  tools->SetCloseButtonWhenDocked(true);
  tools->SetDockedTo(left);
  AddButtons(form, tools, {3, 2});

  Heading(form, 420, 8, "Floating bar and a toolbar wrapped in two rows");
  TToolbarEx* palette = Bar(form, "Palette of colours");
  palette->SetFloatingMode(fmOnTopOfAllForms);
  palette->SetParentComponent(form);  // floats on the form
  AddButtons(form, palette, {4});
  TToolbarEx* wrapped = Bar(form, "Tools");
  wrapped->SetFloatingMode(fmOnTopOfAllForms);
  wrapped->SetParentComponent(form);
  AddButtons(form, wrapped, {3, 3});
  wrapped->SetFloatingWidth(4 + 3 * 23 + 4);
  floating = {palette, wrapped};

  Heading(form, 420, 330, "Dock with a transparent background");
  TPanel* textured = Mock(form, QRect(420, 350, 280, 90));
  auto* tinted = new TDockEx(form, textured);
  tinted->SetAllowDrag(false);
  tinted->SetBackground(GradientTile());
  tinted->SetBackgroundTransparent(true);
  tinted->SetColor(RGB(255, 236, 160));
  TToolbarEx* onTexture = Bar(form, "Textured");
  onTexture->SetDockedTo(tinted);
  AddButtons(form, onTexture, {2, 3});
  return form;
}

// The floating bars are windows of their own: they are placed over the
// form's right half and painted into its picture where they stand.
bool ShootDocking(TCustomForm* form, const QString& dir, const QString& name) {
  const QPoint origin = form->Widget()->geometry().topLeft();
  floating[0]->SetBounds(origin.x() + 440, origin.y() + 90, floating[0]->Width(), floating[0]->Height());
  floating[1]->SetBounds(origin.x() + 440, origin.y() + 200, floating[1]->Width(), floating[1]->Height());
  for (TCustomToolWindowEx* w : floating) w->UpdateVisibility();
  QImage shot = form->Widget()->grab().toImage();
  QPainter p(&shot);
  for (TCustomToolWindowEx* w : floating) p.drawPixmap(w->Widget()->pos() - origin, w->Widget()->grab());
  p.end();
  return shot.save(dir + "/" + name + ".png");
}

const gallery::PageRegistrar registered("docking", DockingPage, ShootDocking);

}  // namespace

}  // namespace docking_page
