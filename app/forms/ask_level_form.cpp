/*
 * Builds a small tool window with two buttons and runs it as a modal question. The answer travels
 * through the shared variable Level, not through the modal result: a button's click handler writes
 * it, and AskUserLevel reads it back once the window is gone.
 */
#include "app/forms/ask_level_form.h"

#include <QPointer>

#include "app/services/lang.h"
#include "app/services/preferences.h"
#include "components/docking/caption_painter.h"
#include "platform/application.h"
#include "platform/colors.h"
#include "platform/stdctrls.h"

namespace pixmora {

using namespace platform;

TAskLevelForm::TAskLevelForm(TComponent* AOwner) : TForm(AOwner) {
  SetName("AskLevelForm");
  SetBorderStyle(bsToolWindow);
  SetBorderIcons(TBorderIcons());
  SetPosition(poScreenCenter);
  SetClientWidth(292);
  SetClientHeight(112);

  Info = new TLabel(this, this);
  Info->SetName("Info");
  Info->SetWordWrap(true);
  Info->SetAutoSize(false);
  Info->SetBounds(12, 10, 268, 58);
  Info->SetCaption(
      QStringLiteral("Novice keeps the windows simple; Expert adds the anti-alias and instant-brush buttons and the "
                     "tools' further options. You can change the level later under Options, Preferences, Interface."));

  // Both buttons end the modal loop with mrOk, so the result cannot tell which one was pressed;
  // their click handlers record that in Level.
  auto button = [this](const QString& name, const QString& caption, int left) {
    auto* b = new TButton(this, this);
    b->SetName(name);
    b->SetCaption(caption);
    b->SetBounds(left, 76, 90, 25);
    b->SetModalResult(mrOk);
    return b;
  };
  // The pair is centred in the client width of 292: 48 + 90 ends at 138, a gap of 16 leads to 154,
  // and 154 + 90 = 244 leaves 48.
  NoviceBtn = button(QStringLiteral("NoviceBtn"), QStringLiteral("Novice"), 48);
  ExpertBtn = button(QStringLiteral("ExpertBtn"), QStringLiteral("Expert"), 154);
  NoviceBtn->OnClick = [this](TComponent* s) { NoviceBtnClick(s); };
  ExpertBtn->OnClick = [this](TComponent* s) { ExpertBtnClick(s); };
  NoviceBtn->SetTabOrder(0);
  ExpertBtn->SetTabOrder(1);

  Cap = new docking::TCaptionPainter(this);
  Cap->SetName(QStringLiteral("Cap"));
  Cap->SetApplicationName(QStringLiteral("User Level"));
  SetCaption(QStringLiteral(" "));
  OnClose = [this](TComponent* s, TCloseAction& action) { FormClose(s, action); };
  OnShow = [this](TComponent*) { NoviceBtn->SetFocus(); };

  if (Lang) Lang->TranslateForm(QStringLiteral("[AskLevelForm]"));
  Cap->SetActiveEndColor(ColorToRGB(clGradientActiveCaption));
  Cap->SetInactiveEndColor(ColorToRGB(clGradientInactiveCaption));
}

void TAskLevelForm::NoviceBtnClick(TComponent*) { Level = 0; }

void TAskLevelForm::ExpertBtnClick(TComponent*) { Level = 1; }

void TAskLevelForm::FormClose(TComponent*, TCloseAction& Action) { Action = caFree; }

int AskUserLevel() {
  // FormClose asks for caFree, so the form may already be destroyed when ShowModal returns. The
  // QPointer is then null and the delete does nothing; a plain pointer could be freed twice.
  QPointer<TAskLevelForm> form = new TAskLevelForm(Application());
  form->ShowModal();
  delete form.data();
  return Level;
}

}  // namespace pixmora

#include "moc_ask_level_form.cpp"
