// The "colour" page: palette bars of 8, 12 and 256 entries, a group button
// of the tool palette; its shots add the colour dialog editing a drawing
// colour of hue 210 (colour.dialog.png) and the variant panel of the
// rectangle group opened beside the button (colour.variants.png).
#include <QPainter>

#include "app/forms/view.h"
#include "components/docking/toolbar_button.h"
#include "platform/application.h"
#include "platform/bitmaps.h"
#include "platform/extctrls.h"
#include "platform/forms.h"
#include "platform/stdctrls.h"
#include "tests/gallery/pages.h"
#include "tests/support/gallery_shot.h"
#include "tools/colour/color_sel.h"
#include "tools/colour/colour_hooks.h"
#include "tools/colour/icon_panel.h"
#include "tools/colour/palette_bar.h"

namespace colour_page {

using namespace platform;

namespace {

// The four rectangle variants: outline, filled, rounded, filled rounded, on
// magenta (the see-through colour).
TBitmap* RectangleGlyph(QObject* keeper, int variant) {
  QImage image(16, 16, QImage::Format_RGB32);
  image.fill(0xFFFF00FF);
  QPainter p(&image);
  p.setPen(Qt::black);
  p.setBrush(variant & 1 ? QBrush(QColor(0x20, 0x50, 0xC0)) : Qt::NoBrush);
  if (variant & 2) p.drawRoundedRect(QRect(1, 3, 13, 10), 4, 4);
  else p.drawRect(QRect(1, 3, 13, 10));
  p.end();
  auto* bitmap = new TBitmap;
  bitmap->setParent(keeper);
  bitmap->SetImage(image);
  return bitmap;
}

TCustomForm* form = nullptr;
docking::TToolbarButtonEx* groupButton = nullptr;
TBitmap* glyphs[4];

TCustomForm* ColourPage() {
  form = new TForm(Application());
  form->SetBorderStyle(bsDialog);
  form->SetCaption("Colours and tool variants");
  form->SetBounds(60, 60, 420, 250);

  tools::ResetPaletteColors();
  int left = 12;
  for (const int count : {8, 12, 256}) {
    auto* label = new TLabel(form, form);
    label->SetCaption(QString("%1 entries").arg(count));
    label->SetBounds(left, 8, 100, 16);
    auto* view = new pixmora::TBuffer(form, form);
    view->SetBounds(left, 28, 10, 10);
    auto* bar = new tools::TPaletteBar(view);
    QObject::connect(form, &QObject::destroyed, [bar] { delete bar; });
    bar->BuildPalette(count, false);
    left += view->Width() + 24;
  }

  auto* label = new TLabel(form, form);
  label->SetCaption("Rectangle group (long press: variants)");
  label->SetBounds(12, 172, 300, 16);
  for (int i = 0; i < 4; ++i) glyphs[i] = RectangleGlyph(form, i);
  groupButton = new docking::TToolbarButtonEx(form, form);
  groupButton->SetBounds(12, 192, 28, 28);
  groupButton->SetGlyph(glyphs[0]);
  groupButton->SetTag(0);
  tools::IconPanelLink().FirstVariant = [](int) { return 0; };
  tools::IconPanelLink().VariantGlyph = [](int variant) { return glyphs[variant & 3]; };
  return form;
}

bool ShootColour(TCustomForm* page, const QString& dir, const QString& name) {
  bool ok = gallery::SaveShot(page, dir, name);

  // The dialog on a drawing colour of hue 210.
  auto* sel = new tools::TColorSel(Application());
  auto* swatch = new TShape(page, page);
  swatch->SetBounds(340, 192, 28, 28);
  tools::SetSwatchColour(swatch, 0x3399FF);
  tools::ColourHooks().DrawCol = swatch;
  sel->BeginEdit(swatch);
  sel->Show();
  gallery::Activate(sel);
  sel->Repaint();
  ok = gallery::SaveShot(sel, dir, name + ".dialog") && ok;
  sel->Hide();

  // The variant panel beside the group button, as the palette opens it.
  auto* panel = new tools::TIconPanel(Application());
  panel->SetGroupButton(groupButton);
  panel->SetClientWidth(4 * 32 + 4);
  panel->SetClientHeight(36);
  panel->IconBevel->SetBounds(0, 0, 4 * 32 + 4, 36);
  for (int i = 0; i < tools::IconPanelButtonCount; ++i) {
    auto* b = panel->IconPanelButtons[i];
    b->SetVisible(i < 4);
    if (i >= 4) continue;
    b->SetGlyph(glyphs[i]);
    b->SetFlat(true);
    b->SetHint(QString("Variant %1").arg(i + 1));
    b->SetBounds(2 + 32 * i, 2, 32, 32);
  }
  const QPoint at = groupButton->mapToGlobal(QPoint(groupButton->width(), 0));
  panel->move(at);
  tools::IconPanelState[1] = 1;
  panel->Show();
  tools::IconPanelState[0] = 0;  // the shot must not close it
  gallery::Activate(panel);
  panel->Repaint();
  ok = gallery::SaveShot(panel, dir, name + ".variants") && ok;
  ok = gallery::SaveScreen(dir, name + ".screen") && ok;
  return ok;
}

const gallery::PageRegistrar registered("colour", ColourPage, ShootColour);

}  // namespace

}  // namespace colour_page
