/*
 * Builds the progress form in its constructor: fixed pixel positions for the children, then the
 * form is centred with the size those settings gave it.
 */
#include "components/docking/print_progress.h"

#include "platform/screen.h"

using namespace platform;

namespace docking {

namespace {
// Auto-sizing is off so that the label keeps its 261 pixels, the width of the bar, and the text
// centres in them.
TLabel* CentredLabel(TPPPrnPrgDlg* form, const char* name, int top) {
  auto* label = new TLabel(form, form);
  label->SetName(QString::fromLatin1(name));
  label->SetAutoSize(false);
  label->SetAlignment(taCenter);
  label->SetBounds(16, top, 261, 16);
  return label;
}
}  // namespace

TPPPrnPrgDlg::TPPPrnPrgDlg(TComponent* AOwner) : TForm(AOwner) {
  SetName(QStringLiteral("PPPrnPrgDlg"));
  SetBorderStyle(bsDialog);
  SetCaption(QStringLiteral("Print Progress"));
  SetClientWidth(293);
  SetClientHeight(133);

  Bevel = new TBevel(this, this);
  Bevel->SetName(QStringLiteral("Bevel"));
  Bevel->SetBounds(8, 8, 277, 81);
  lblStatus = CentredLabel(this, "lblStatus", 18);
  lblPageNumber = CentredLabel(this, "lblPageNumber", 38);
  ProgBar = new TProgressBar(this, this);
  ProgBar->SetName(QStringLiteral("ProgBar"));
  ProgBar->SetBounds(16, 62, 261, 16);
  ProgBar->SetMin(0);
  ProgBar->SetMax(10);
  ProgBar->SetStep(1);
  btnCancel = new TButton(this, this);
  btnCancel->SetName(QStringLiteral("btnCancel"));
  btnCancel->SetCaption(QStringLiteral("&Cancel"));
  // Escape and Enter both press this button.
  btnCancel->SetCancel(true);
  btnCancel->SetDefault(true);
  btnCancel->SetModalResult(mrCancel);
  btnCancel->SetBounds(109, 100, 75, 25);

  // The work area need not start at 0, so its left and top are added; 1920 pixels and a width of
  // 293 give an offset of 813.
  const QRect screen = Screen()->WorkAreaRect();
  SetBounds(screen.left() + (screen.width() - Width()) / 2, screen.top() + (screen.height() - Height()) / 2, Width(),
            Height());
}

}  // namespace docking

#include "moc_print_progress.cpp"
