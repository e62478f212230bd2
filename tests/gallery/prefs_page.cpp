// The "prefs" page: the preferences dialog's controls - a check list box
// with unchecked, checked, grayed and disabled items, a radio check list,
// combo edits with a two-image glyph and with the ellipsis, and speed
// buttons flat and hot, grouped and down, disabled, and with the drop-down
// mark; below them a speed button whose glyph comes from its action's
// images, button pictures, combo edits with the other borders, a list box
// with tab stops and a text list box wider than itself.
#include <cstdlib>

#include "components/kit/button_image.h"
#include "components/kit/check_listbox.h"
#include "components/kit/combo_edit.h"
#include "components/kit/speed_button.h"
#include "components/kit/text_listbox.h"
#include "platform/actions.h"
#include "platform/application.h"
#include "platform/extctrls.h"
#include "platform/forms.h"
#include "platform/screen.h"
#include "platform/stdctrls.h"
#include "tests/gallery/pages.h"
#include "tests/support/gallery_shot.h"

namespace prefs_page {

using namespace platform;
using namespace kit;

namespace {

// Two 16 x 16 images side by side on magenta: a yellow folder, and the same
// folder grey for the disabled look.
TBitmap* FolderGlyph(QObject* keeper) {
  QImage image(32, 16, QImage::Format_RGB32);
  // The whole strip starts magenta and only folder pixels are painted over it, so the corners of
  // both halves keep the background colour.
  image.fill(0xFFFF00FF);
  for (int k = 0; k < 2; ++k)
    for (int y = 3; y < 14; ++y)
      for (int x = 1; x < 15; ++x) {
        // Rows 3 and 4 stop at x = 6, which leaves the folder's tab at the left; from row 5 down
        // the body runs from 1 to 14.
        if (y < 5 && x > 6) continue;
        // The last term draws the top edge of the body to the right of the tab. At x = 8, row 4 is
        // skipped, row 5 is dark edge and row 6 is fill.
        const bool edge = x == 1 || x == 14 || y == 3 || y == 13 || (y == 5 && x > 6);
        const QRgb fill = k == 0 ? 0xFFF0D040 : 0xFFC0C0C0;
        // The offset puts the second copy in the right half: x = 1 lands on 1 for the yellow
        // folder and on 17 for the grey one.
        image.setPixel(16 * k + x, y, edge ? 0xFF404040 : fill);
      }
  auto* bitmap = new TBitmap;
  // The keeper owns the bitmap, so it lives as long as the form whose controls use it and is
  // deleted with it.
  bitmap->setParent(keeper);
  bitmap->SetImage(image);
  return bitmap;
}

// A 16 x 16 picture: a black-rimmed blue disc with a white centre (the rim is
// what the embossed disabled look keeps).
TBitmap* DiscGlyph(QObject* keeper) {
  QImage image(16, 16, QImage::Format_RGB32);
  image.fill(0xFFFF00FF);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // Squared distance from (7, 7), which avoids a square root. Going up from the centre, (7, 7)
      // gives 0 and is white, (7, 2) gives 25 and is blue, (7, 1) gives 36 and is black, and (7,
      // 0) gives 49, the last one painted. Row and column 15 give at least 64 and stay magenta.
      const int d = (x - 7) * (x - 7) + (y - 7) * (y - 7);
      if (d <= 49) image.setPixel(x, y, d <= 6 ? 0xFFFFFFFF : d >= 36 ? 0xFF000000 : 0xFF2050C0);
    }
  auto* bitmap = new TBitmap;
  bitmap->setParent(keeper);
  bitmap->SetImage(image);
  return bitmap;
}

// The default width suits a heading that spans the form; the three headings that share the top row
// pass smaller widths so that they do not overlap.
TLabel* Heading(TCustomForm* form, int x, int y, const QString& text, int width = 520) {
  auto* label = new TLabel(form, form);
  label->SetCaption(text);
  label->SetBounds(x, y, width, 16);
  return label;
}

// Set by PrefsPage and read by ShootPrefs, so the page must be built before it is shot.
TKitSpeedButton* hot = nullptr;

// Lays the controls out in rows at fixed coordinates, so a row that grows means moving those below
// it. The form owns the controls, lists and glyphs; the TButtonImage is the exception and is
// deleted separately.
TCustomForm* PrefsPage() {
  auto* form = new TForm(Application());
  form->SetBorderStyle(bsDialog);
  form->SetCaption("Preferences controls");
  form->SetBounds(60, 60, 560, 540);

  Heading(form, 12, 10, "File types", 200);
  auto* types = new TKitCheckListBox(form, form);
  types->SetBounds(12, 30, 200, 130);
  types->SetAllowGrayed(true);
  for (const char* t : {"Windows bitmap (BMP)", "Portable network graphics (PNG)", "JPEG image (JPG)",
                        "Targa image (TGA)", "Paintbrush image (PCX)", "Icon (ICO)"})
    types->Items()->Add(t);
  types->SetState(1, cbChecked);
  types->SetState(2, cbGrayed);
  // Items 3 and 4 are both disabled, one unchecked and one checked, so that both disabled looks
  // appear.
  types->SetItemEnabled(3, false);
  types->SetState(4, cbChecked);
  types->SetItemEnabled(4, false);
  types->SetItemIndex(1);

  Heading(form, 230, 10, "Radio check list", 150);
  auto* radio = new TKitCheckListBox(form, form);
  radio->SetBounds(230, 30, 150, 80);
  for (const char* t : {"Small", "Medium", "Large"}) radio->Items()->Add(t);
  radio->SetCheckKind(ckRadioButtons);
  radio->SetState(1, cbChecked);

  Heading(form, 400, 10, "Check marks", 140);
  auto* marks = new TKitCheckListBox(form, form);
  marks->SetBounds(400, 30, 140, 80);
  for (const char* t : {"Undo", "Redo", "Repeat"}) marks->Items()->Add(t);
  marks->SetCheckKind(ckCheckMarks);
  marks->SetAllowGrayed(true);
  marks->SetState(0, cbChecked);
  marks->SetState(1, cbGrayed);

  Heading(form, 12, 176, "Combo edits: custom two-image glyph, ellipsis, disabled");
  TBitmap* folder = FolderGlyph(form);
  auto* undo = new TComboEdit(form, form);
  undo->SetBounds(12, 196, 250, 22);
  undo->SetGlyph(folder);
  // Tells the edit that the 32 pixel wide bitmap is two 16 pixel images and not one wide picture.
  undo->SetNumGlyphs(2);
  undo->SetButtonWidth(22);
  undo->SetText("/home/user/.cache/pixmora/undo");
  undo->SetButtonHint("Choose the undo folder");
  auto* palette = new TComboEdit(form, form);
  palette->SetBounds(280, 196, 250, 22);
  palette->SetGlyphKind(gkEllipsis);
  palette->SetText("default.pal");
  auto* locked = new TComboEdit(form, form);
  locked->SetBounds(12, 226, 250, 22);
  locked->SetGlyph(folder);
  locked->SetButtonWidth(22);
  locked->SetText("Disabled");
  locked->SetEnabled(false);

  Heading(form, 12, 262, "Speed buttons: flat, flat hot, a group with one down, disabled, drop-down marks, captions");
  TBitmap* disc = DiscGlyph(form);
  // Makes a button in this row: top and height are fixed, the disc glyph is shared, and the caller
  // sets whatever makes its button different.
  auto make = [&](int x, int w = 25) {
    auto* b = new TKitSpeedButton(form, form);
    b->SetBounds(x, 282, w, 25);
    b->SetGlyph(disc);
    return b;
  };
  make(12)->SetFlat(true);
  hot = make(42);
  hot->SetFlat(true);
  for (int i = 0; i < 3; ++i) {
    // Steps of 27 put the 25 wide buttons at 82, 109 and 136, with a gap of 2 between them.
    TKitSpeedButton* g = make(82 + 27 * i);
    // The group index comes before Down because a speed button outside a group cannot stay down.
    // The shared index 1 makes the three exclusive, with the middle one pressed.
    g->SetGroupIndex(1);
    if (i == 1) g->SetDown(true);
  }
  make(172)->SetEnabled(false);
  // The menu has no items: it is assigned to two buttons only to make them show the drop-down
  // mark.
  auto* menu = new TPopupMenu(form);
  TKitSpeedButton* drop = make(202, 36);
  drop->SetDropDownMenu(menu);
  drop->SetLayout(blGlyphLeft);
  TKitSpeedButton* captioned = make(250, 90);
  captioned->SetCaption("Options");
  captioned->SetLayout(blGlyphLeft);
  captioned->SetDropDownMenu(menu);
  TKitSpeedButton* shortened = make(350, 70);
  shortened->SetCaption("A caption too long");
  shortened->SetLayout(blGlyphLeft);
  TKitSpeedButton* disabledText = make(430, 90);
  disabledText->SetCaption("Disabled");
  disabledText->SetLayout(blGlyphLeft);
  disabledText->SetEnabled(false);

  Heading(form, 12, 318, "Action image, button pictures, flat-bordered and borderless combo edits");
  auto* images = new TImageList(form);
  QImage star(16, 16, QImage::Format_ARGB32);
  // The star relies on its alpha channel for the background, unlike the magenta glyphs above.
  star.fill(Qt::transparent);
  for (int y = 2; y < 14; ++y)
    for (int x = 2; x < 14; ++x)
      if (std::abs(x - 7) + std::abs(y - 7) <= 6)
        star.setPixel(x, y, std::abs(x - 7) + std::abs(y - 7) >= 5 ? 0xFF805000 : 0xFFF0B020);
  // The first image in the list, hence the index 0 used by the action and by DrawEx below.
  images->AddImage(star);
  auto* actions = new TActionList(form);
  actions->SetImages(images);
  auto* action = new TAction(form);
  action->SetActionList(actions);
  action->SetImageIndex(0);
  action->SetHint("A glyph taken from the action's images");
  auto* fromAction = new TKitSpeedButton(form, form);
  fromAction->SetBounds(12, 338, 25, 25);
  // No glyph is set on this button: it gets its picture through the action, the action's list and
  // that list's images.
  fromAction->SetAction(action);
  auto* pictures = new TPaintBox(form, form);
  pictures->SetBounds(46, 336, 120, 30);
  auto* picture = new TButtonImage;
  // The picture has no owner, and the paint handler below keeps a plain pointer to it. Deleting it
  // when the paint box is destroyed keeps it alive for every paint.
  QObject::connect(pictures, &QObject::destroyed, [picture] { delete picture; });
  // Runs again at each repaint with the same picture object, so the glyph and the empty caption
  // are set anew before the first drawing.
  pictures->OnPaint = [pictures, picture, disc, images](TComponent*) {
    picture->SetGlyph(disc);
    picture->Caption = QString();
    picture->Draw(pictures->Canvas(), 0, 2, -1, -1, blGlyphTop, nullptr, DT_CENTER);
    picture->DrawEx(pictures->Canvas(), 30, 2, -1, -1, blGlyphTop, nullptr, images, 0, DT_CENTER);
    picture->ButtonSize = QPoint(56, 23);
    picture->Caption = "Pic";
    picture->Draw(pictures->Canvas(), 60, 2, 2, 2, blGlyphLeft, nullptr, DT_CENTER);
    // Undoes the 56 x 23 set for the captioned picture; otherwise the first two pictures would be
    // drawn at that size on the next paint.
    picture->ButtonSize = QPoint(24, 23);
  };
  auto* flatBorder = new TComboEdit(form, form);
  flatBorder->SetBounds(180, 340, 170, 22);
  flatBorder->SetCtl3D(false);
  flatBorder->SetGlyphKind(gkEllipsis);
  flatBorder->SetText("flat border");
  auto* borderless = new TComboEdit(form, form);
  borderless->SetBounds(364, 340, 170, 22);
  borderless->SetBorderStyle(bsNone);
  borderless->SetGlyphKind(gkEllipsis);
  borderless->SetText("no border");

  Heading(form, 12, 376, "List box with tab stops; text list box scrolling to its widest item", 540);
  auto* tabbed = new TKitCheckListBox(form, form);
  tabbed->SetBounds(12, 396, 250, 100);
  // Each row holds two tabs and so forms three columns, spaced by this width.
  tabbed->SetTabWidth(40);
  for (const char* t : {"BMP\t24 bits\t2.3 MB", "PNG\t32 bits\t740 KB", "GIF\t8 bits\t96 KB"}) tabbed->Items()->Add(t);
  tabbed->SetState(0, cbChecked);
  auto* wide = new kit::TTextListBox(form, form);
  wide->SetBounds(280, 396, 250, 100);
  wide->SetItems({"short", "A much longer item that does not fit the width of this list box", "another item"});
  return form;
}

bool ShootPrefs(TCustomForm* form, const QString& dir, const QString& name) {
  // The hot button as if the pointer rested on it.
  const QPoint over = hot->ClientToScreen(QPoint(10, 10));
  // Each setter returns the source it replaces, kept here to be put back. The faked point is 10,
  // 10 inside the 25 x 25 button.
  TCursorPosSource oldPos = SetCursorPosSource([over] { return over; });
  // The foreground answer is faked as well, so the hot look does not depend on which window is
  // active during the run.
  TForegroundSource oldFore = SetForegroundSource([] { return true; });
  // Has to run while both faked sources are in place, since this is where the button finds the
  // pointer over it.
  hot->UpdateTracking();
  // The real sources return before anything else runs, so later pages are not affected; the button
  // is not asked to track again before the repaint that draws it hot.
  SetCursorPosSource(oldPos);
  SetForegroundSource(oldFore);
  form->Repaint();
  return gallery::SaveShot(form, dir, name);
}

const gallery::PageRegistrar registered("prefs", PrefsPage, ShootPrefs);

}  // namespace

}  // namespace prefs_page
