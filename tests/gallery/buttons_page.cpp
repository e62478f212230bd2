// The "buttons" page: toolbar buttons flat and raised, hot, held down with
// the pressed pattern, disabled with the embossed picture, a combo button
// with its arrow part, picture and caption in the four layouts, and the flat
// edit idle and focused.
#include <QApplication>

#include "components/docking/flat_edit.h"
#include "components/docking/toolbar_button.h"
#include "platform/application.h"
#include "platform/forms.h"
#include "platform/stdctrls.h"
#include "tests/gallery/pages.h"
#include "tests/support/gallery_shot.h"

namespace buttons_page {

using namespace platform;
using namespace docking;

namespace {

// A 16 x 16 picture on a magenta (see-through) ground: a black-outlined
// page with a blue fold, a red mark and a white sheet.
TBitmap* Picture(QObject* keeper) {
  QImage image(16, 16, QImage::Format_RGB32);
  image.fill(0xFFFF00FF);
  // The page covers columns 2 to 12 and rows 1 to 14, so a rim of the magenta ground stays on all
  // four sides.
  for (int y = 1; y < 15; ++y)
    for (int x = 2; x < 13; ++x) {
      const bool edge = x == 2 || x == 12 || y == 1 || y == 14;
      image.setPixel(x, y, edge ? 0xFF000000 : 0xFFFFFFFF);
    }
  // The fold runs from (9, 1) to (12, 4). Both ends lie on the black outline, so it has to be
  // drawn after the page or the edge would cover them.
  for (int i = 0; i < 4; ++i) image.setPixel(9 + i, 1 + i, 0xFF0000C0);
  // Rows 5, 7, 9 and 11 get a line; row 9 is the red mark, the others are dark blue.
  for (int y = 5; y < 12; y += 2)
    for (int x = 4; x < 11; ++x) image.setPixel(x, y, y == 9 ? 0xFFE00000 : 0xFF000080);
  // The keeper becomes the bitmap's QObject parent and deletes it, so callers must not. The page
  // passes its form, and one picture serves all its buttons.
  auto* bitmap = new TBitmap;
  bitmap->setParent(keeper);
  bitmap->SetImage(image);
  return bitmap;
}

TLabel* Heading(TCustomForm* form, int x, int y, const QString& text) {
  auto* label = new TLabel(form, form);
  label->SetCaption(text);
  label->SetBounds(x, y, 300, 16);
  return label;
}

TToolbarButtonEx* Button(TCustomForm* form, TBitmap* picture, int x, int y, int w = 23, int h = 22) {
  auto* b = new TToolbarButtonEx(form, form);
  b->SetBounds(x, y, w, h);
  if (picture) b->SetGlyph(picture);
  return b;
}

// Set by ButtonsPage and read by ShootButtons, so the page has to be built first and its form must
// still exist when the shot is taken.
TFlatEdit* focusedEdit = nullptr;

// Builds the form from top to bottom; each row of controls starts 20 pixels below its heading, as
// 30 under 10 or 316 under 296.
TCustomForm* ButtonsPage() {
  auto* form = new TForm(Application());
  form->SetBorderStyle(bsDialog);
  form->SetCaption("Toolbar buttons");
  form->SetBounds(60, 60, 520, 390);
  TBitmap* picture = Picture(form);

  Heading(form, 12, 10, "Flat: rest, hot, held down, disabled, caption");
  Button(form, picture, 12, 30);
  // The hot look comes from calling the handler directly, so the real pointer's position is not
  // needed.
  Button(form, picture, 40, 30)->MouseEntered();
  TToolbarButtonEx* down = Button(form, picture, 68, 30);
  // The held buttons use groups 1, 2 and 3, one button to each, so no two of them share a group.
  down->SetGroupIndex(1);
  down->SetDown(true);
  Button(form, picture, 96, 30)->SetEnabled(false);
  TToolbarButtonEx* captioned = Button(form, picture, 124, 30, 70);
  captioned->SetCaption("&Open");
  TToolbarButtonEx* hotDown = Button(form, picture, 200, 30);
  hotDown->SetGroupIndex(2);
  hotDown->SetDown(true);
  hotDown->MouseEntered();

  Heading(form, 12, 64, "Raised: rest, held down, disabled, old disabled style");
  // Button 0 is at rest, 1 held down, 2 disabled and 3 disabled in the old style, at x 12, 40, 68
  // and 96.
  for (int i = 0; i < 4; ++i) {
    TToolbarButtonEx* b = Button(form, picture, 12 + 28 * i, 84);
    b->SetFlat(false);
    if (i == 1) {
      b->SetGroupIndex(3);
      b->SetDown(true);
    }
    if (i >= 2) b->SetEnabled(false);
    if (i == 3) b->SetOldDisabledStyle(true);
  }

  Heading(form, 12, 118, "Combo buttons (Undo), a drop-down button with its arrow");
  auto* menu = new TPopupMenu(form);
  for (int i = 0; i < 3; ++i) {
    TToolbarButtonEx* combo = Button(form, picture, 12 + 50 * i, 138);
    combo->SetDropdownMenu(menu);
    combo->SetDropdownCombo(true);
    combo->SetRepeating(true);
    combo->SetDisplayMode(dmGlyphOnly);
    if (i == 1) combo->MouseEntered();
    if (i == 2) combo->SetEnabled(false);
  }
  // Takes the same menu as the combo buttons but leaves SetDropdownCombo uncalled.
  TToolbarButtonEx* drop = Button(form, picture, 170, 138, 36);
  drop->SetDropdownMenu(menu);
  drop->MouseEntered();

  Heading(form, 12, 172, "Picture and caption: left, right, top, bottom");
  const TButtonLayout layouts[] = {blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom};
  const char* names[] = {"Left", "Right", "Top", "Bottom"};
  for (int i = 0; i < 4; ++i) {
    TToolbarButtonEx* b = Button(form, picture, 12 + 84 * i, 192, 78, 44);
    b->SetCaption(names[i]);
    b->SetLayout(layouts[i]);
    b->SetFlat(false);
    b->SetMargin(-1);
  }
  for (int i = 0; i < 2; ++i) {
    TToolbarButtonEx* b = Button(form, picture, 12 + 84 * i, 242, 78, 44);
    b->SetCaption(i ? "Menu" : "Arrow");
    // Index 0 takes blGlyphLeft and index 1 takes layouts[2], blGlyphTop, so the arrow is shown
    // with the picture beside and above the caption.
    b->SetLayout(layouts[i * 2]);
    b->SetDropdownAlways(true);
    b->SetFlat(false);
  }

  Heading(form, 12, 296, "Flat edits: idle and focused");
  auto* idle = new TFlatEdit(form, form);
  idle->SetBounds(12, 316, 150, 21);
  idle->SetText("Idle");
  focusedEdit = new TFlatEdit(form, form);
  focusedEdit->SetBounds(180, 316, 150, 21);
  focusedEdit->SetText("Focused");
  return form;
}

bool ShootButtons(TCustomForm* form, const QString& dir, const QString& name) {
  focusedEdit->SetFocus();
  // The wait comes before the repaint so that the picture saved shows the edit with its focus.
  gallery::WaitFor([] { return focusedEdit->Focused(); });
  form->Repaint();
  return gallery::SaveShot(form, dir, name);
}

const gallery::PageRegistrar registered("buttons", ButtonsPage, ShootButtons);

}  // namespace

}  // namespace buttons_page
