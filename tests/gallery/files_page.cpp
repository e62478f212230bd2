// The "files" page: a file-name edit with its folder glyph, a folder edit
// holding two folders, a secret panel mid-scroll beside its glyph, and two
// panels divided by a splitter.
#include "components/kit/file_edit.h"
#include "components/kit/kit_splitter.h"
#include "components/kit/secret_panel.h"
#include "platform/application.h"
#include "platform/forms.h"
#include "platform/resources.h"
#include "platform/stdctrls.h"
#include "tests/gallery/pages.h"

namespace files_page {

using namespace platform;

namespace {

// Puts a one-line caption above an example. The width is fixed at 300, the same as the controls
// below it, and the form is both owner and parent.
TLabel* Caption(TCustomForm* form, const QString& text, int x, int y) {
  auto* label = new TLabel(form, form);
  label->SetCaption(text);
  label->SetBounds(x, y, 300, 16);
  return label;
}

TCustomForm* FilesPage() {
  auto* form = new TForm(Application());
  form->SetCaption("Files, secret panel, splitter");
  form->SetBounds(60, 60, 340, 450);

  Caption(form, "TFilenameEdit", 12, 12);
  auto* file = new kit::TFilenameEdit(form, form);
  file->SetBounds(12, 30, 300, 21);
  file->SetFileName("/home/ann/Pictures/Summer holiday.png");

  Caption(form, "TDirectoryEdit (MultipleDirs)", 12, 62);
  auto* dirs = new kit::TDirectoryEdit(form, form);
  dirs->SetBounds(12, 80, 300, 21);
  // The text below holds two folders joined by a semicolon, so the edit is switched to several
  // folders before it receives them.
  dirs->SetMultipleDirs(true);
  dirs->SetText("/usr/share/pixmora;/home/ann/Pictures");

  Caption(form, "TSecretPanel", 12, 114);
  auto* secret = new kit::TSecretPanel(form, form);
  secret->SetBounds(12, 132, 300, 110);
  secret->SetLines({"", "Pixmora", "", "Painting by", "the founding team", "", "Thanks for looking"});
  TBitmap glyph;
  glyph.LoadFromResourceName(HInstance, "FEDITBMP");
  secret->SetGlyph(&glyph);
  secret->SetInterval(1000000);  // held still for the picture
  secret->SetActive(true);
  // With the interval this long the timer plays no part, so seventy ticks are made by hand after
  // the panel is active. The scroll therefore stops at the same place in every run, whatever the
  // machine's speed.
  for (int i = 0; i < 70; ++i) secret->TimerExpired(nullptr);

  Caption(form, "TKitSplitter between two panels", 12, 254);
  auto* area = new TPanel(form, form);
  area->SetBounds(12, 272, 300, 130);
  area->SetBevelOuter(bvLowered);
  // The form owns the three inner controls, but their parent is area, so their alignment and
  // coordinates are relative to that panel.
  auto* top = new TPanel(form, area);
  top->SetCaption("Top panel");
  top->SetHeight(50);
  top->SetAlign(alTop);
  auto* splitter = new kit::TKitSplitter(form, area);
  // Controls aligned to the top stack in the order of their Top values. The upper panel covers 0
  // to 50, so a Top of 60 set before the alignment makes the splitter settle under it and not
  // above it.
  splitter->SetTop(60);
  splitter->SetAlign(alTop);
  splitter->SetHeight(5);
  auto* bottom = new TPanel(form, area);
  bottom->SetCaption("Client panel");
  // Takes what the others leave: of the 130 high area about 75 remain after the panel's 50 and the
  // splitter's 5, less the bevel.
  bottom->SetAlign(alClient);
  // Comes last because the lower panel has to exist before the splitter can be told about it.
  splitter->SetControlSecond(bottom);
  return form;
}

const gallery::PageRegistrar registered("files", FilesPage);

}  // namespace

}  // namespace files_page
