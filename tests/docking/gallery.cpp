// A gallery of own-frame forms: a gradient form active and inactive, a
// dialog with a caption painter, and every border style with the frame's own
// caption and with a caption painter. Without arguments the windows stay up
// to be tried by hand; with --shot DIR each is written to DIR as a PNG, and
// the whole screen as screen.png:
//   xvfb-run -s "-screen 0 1280x1024x24" caption-gallery --shot DIR
#include <cstdio>
#include <functional>
#include <vector>

#include <QMetaEnum>

#include "components/docking/caption_painter.h"
#include "components/docking/gradient_form.h"
#include "platform/application.h"
#include "platform/extctrls.h"
#include "platform/stdctrls.h"
#include "tests/support/gallery_shot.h"

using namespace platform;

namespace {

QString StyleName(TFormBorderStyle style) {
  return QString::fromLatin1(QMetaEnum::fromType<TFormBorderStyle>().valueToKey(style));
}

void AddContent(TCustomForm* form, const QString& text) {
  auto* label = new TLabel(form, form);
  label->SetCaption(text);
  label->SetBounds(12, 12, 200, 16);
}

void AddDialogButtons(TCustomForm* form) {
  auto* ok = new TButton(form, form);
  ok->SetCaption("OK");
  ok->SetDefault(true);
  ok->SetModalResult(mrOk);
  ok->SetBounds(form->ClientWidth() - 168, form->ClientHeight() - 33, 75, 25);
  auto* cancel = new TButton(form, form);
  cancel->SetCaption("Cancel");
  cancel->SetCancel(true);
  cancel->SetModalResult(mrCancel);
  cancel->SetBounds(form->ClientWidth() - 85, form->ClientHeight() - 33, 75, 25);
}

docking::TGradientForm* MakeGradientForm(int x, int y, const QString& caption) {
  auto* form = new docking::TGradientForm(Application());
  form->SetBounds(x, y, 380, 200);
  form->SetGradientColors(128);
  form->SetUseDithering(false);
  // As the program sets them: the system's caption colours to its own ends.
  form->SetGradientStartColor(clActiveCaption);
  form->SetGradientStopColor(RGB(16, 132, 208));
  form->SetGradientInactiveStartColor(clInactiveCaption);
  form->SetGradientInactiveStopColor(clSilver);
  form->SetCaptionText(caption);
  form->SetColor(clAppWorkSpace);
  return form;
}

docking::TCaptionPainter* AddPainter(TCustomForm* form, const QString& title) {
  auto* cap = new docking::TCaptionPainter(form);
  cap->SetName("Cap");
  cap->SetActiveBeginColor(clActiveCaption);
  cap->SetActiveEndColor(clAqua);
  cap->SetInactiveEndColor(clBlack);
  form->SetCaption(" ");
  cap->SetApplicationName(title);
  return cap;
}

}  // namespace

int main(int argc, char** argv) {
  TApplication app(argc, argv);
  const QString shotDir = gallery::ShotDir(argc, argv);

  struct Shot {
    TCustomForm* form;
    QString name;
  };
  std::vector<Shot> shots;

  auto* gradient = MakeGradientForm(10, 10, "Gradient form - untitled.frm (100%)");
  AddContent(gradient, "An image window's base form");
  auto* other = MakeGradientForm(400, 10, "Another image - a very long name that does not fit the title.bmp");
  AddContent(other, "The other window");

  auto* dialog = new TForm(Application());
  dialog->SetBorderStyle(bsDialog);
  dialog->SetBorderIcons(TBorderIcons(biSystemMenu | biHelp));
  dialog->SetBounds(790, 10, 330, 170);
  AddContent(dialog, "A dialog with the caption painter");
  AddDialogButtons(dialog);
  AddPainter(dialog, "Limit colours")->SetNumColors(64);

  // Every border style, with the frame's own caption and with a painter.
  const TFormBorderStyle styles[] = {bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin};
  int y = 240;
  for (TFormBorderStyle style : styles) {
    const QString name = StyleName(style);
    auto* plain = new TForm(Application());
    plain->SetBorderStyle(style);
    plain->SetBounds(10, y, 300, 110);
    plain->SetCaption("Frame caption: " + name);
    AddContent(plain, name + ", the frame's own caption");
    auto* painted = new TForm(Application());
    painted->SetBorderStyle(style);
    painted->SetBounds(330, y, 300, 110);
    AddContent(painted, name + ", a caption painter");
    AddPainter(painted, "Painted caption: " + name);
    shots.push_back({plain, "border_" + name});
    shots.push_back({painted, "painter_" + name});
    y += 125;
  }

  std::vector<TCustomForm*> all = {gradient, other, dialog};
  for (const Shot& s : shots) all.push_back(s.form);
  for (TCustomForm* f : all) f->Show();

  if (shotDir.isEmpty()) {
    gallery::Activate(gradient);
    return app.exec();
  }
  int failures = 0;
  auto save = [&](TCustomForm* form, const QString& name) {
    form->UpdateFrame();
    if (!gallery::SaveShot(form, shotDir, name)) ++failures;
  };
  auto activate = [&](TCustomForm* form) {
    if (!gallery::Activate(form)) std::fprintf(stderr, "%s did not become active\n", qPrintable(form->Caption()));
  };
  activate(gradient);
  save(gradient, "gradient_active");
  save(other, "gradient_inactive");
  activate(other);
  save(other, "gradient_other_active");
  save(gradient, "gradient_now_inactive");
  activate(dialog);
  save(dialog, "painter_dialog_active");
  activate(gradient);
  save(dialog, "painter_dialog_inactive");
  for (const Shot& s : shots) {
    activate(s.form);
    save(s.form, s.name);
  }
  activate(gradient);
  gallery::WaitFor([] { return false; });  // let everything repaint
  if (!gallery::SaveScreen(shotDir, "screen")) ++failures;
  return failures == 0 ? 0 : 1;
}
