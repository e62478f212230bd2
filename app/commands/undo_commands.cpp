// Edit > Undo and Redo, the Standard bar's Undo and Redo buttons with their
// hints, and the step list they drop down.
#include <QStringList>

#include "app/document/tool_codes.h"
#include "app/document/udbuffer.h"
#include "app/document/undo.h"
#include "app/document/undo_entry.h"
#include "app/document/undo_hooks.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/forms/undo_form.h"
#include "app/services/lang.h"
#include "app/services/tool_link.h"
#include "components/docking/toolbar_button.h"
#include "platform/application.h"
#include "platform/colors.h"
#include "platform/menus.h"
#include "platform/screen.h"

namespace pixmora {

namespace undo_commands {

QString Translated(const std::string& key) { return QString::fromStdString(LangText(key)); }

// "Undo" alone, or followed by the translated name of the newest step.
QString StepText(const char* key, const UndoEntry* newest) {
  // With "Undo" as key and a newest step, the result is both translations with a space between;
  // the step's name is itself a language key.
  return newest ? Translated(key) + QLatin1Char(' ') + Translated(newest->name) : Translated(key);
}

// Null when no image window is open, when there is no current image, or when it has no steps;
// callers need only this one test.
const UndoEntry* NewestUndo() { return ImgFormCount > 0 && CurImage ? CurImage->UndoSteps : nullptr; }
const UndoEntry* NewestRedo() { return ImgFormCount > 0 && CurImage ? CurImage->RedoSteps : nullptr; }

// Does nothing while a tool is between clicks (ClickStage other than csNone) or without an image.
// Otherwise it takes one step with the tool suspended, so that the tool does not hold on to the
// image while its contents change.
void UndoOrRedo(bool redo) {
  if (ToolContext().ClickStage != csNone || !CurImage) return;
  // Closes open pop-ups first, the step list among them: its names would no longer match the steps
  // after this.
  for (const auto& close : PopUpClosers)
    if (close) close();
  Tools().SuspendTool();
  if (redo) {
    if (CurImage->RedoSteps) RedoStep(CurImage);
  } else if (CurImage->UndoSteps) {
    UndoStep(CurImage, true);
  }
  // Runs even when there was no step to take.
  if (ImageForm) ImageForm->UpdateCaption(0);
  Tools().ResumeTool();
}

}  // namespace undo_commands

using namespace undo_commands;

void TMainForm::Undo1Click(platform::TComponent*) { UndoOrRedo(false); }

void TMainForm::Redo1Click(platform::TComponent*) { UndoOrRedo(true); }

// The hint is made anew on each mouse move, and also through the hooks set in BindUndoCommands.
void TMainForm::UndoBtnMouseMove(platform::TComponent*) { UndoBtn->SetHint(StepText("Undo", NewestUndo())); }

void TMainForm::RedoBtnMouseMove(platform::TComponent*) { RedoBtn->SetHint(StepText("Redo", NewestRedo())); }

// Captions name the newest step even while a tool is between clicks; only the enabling waits for
// idle, the same condition UndoOrRedo tests.
void TMainForm::UpdateUndoMenuItems() {
  const bool idle = ToolContext().ClickStage == csNone;
  const UndoEntry* undo = NewestUndo();
  const UndoEntry* redo = NewestRedo();
  Undo1->SetCaption(StepText("UndoMenu", undo));
  Undo1->SetEnabled(undo && idle);
  Redo1->SetCaption(StepText("RedoMenu", redo));
  Redo1->SetEnabled(redo && idle);
}

// One popup serves both buttons. It shows no menu of its own: the handler opens a TUndoForm with
// the step names instead.
void TMainForm::DummyPopupPopup(platform::TComponent*) {
  const bool undo = DummyPopup->PopupComponent == UndoBtn;
  QStringList names;
  // The lists are linked from the newest step on, so the names come newest first.
  for (const UndoEntry* e = undo ? NewestUndo() : NewestRedo(); e; e = e->next) names << Translated(e->name);
  if (names.isEmpty()) return;
  // An earlier step list goes before the new one is made.
  CloseUndoForm();
  auto* form = new TUndoForm(platform::Application());
  form->SetSteps(names, undo ? 0 : 1);
  form->move(UndoFormPlace(platform::GetCursorPos(), form->size(), platform::DesktopWorkArea()));
  form->Show();
  form->activateWindow();
  form->setFocus();
}

// Meant to run once: each call makes another DummyPopup and adds another closer to PopUpClosers.
void TMainForm::BindUndoCommands() {
  // Must exist before the button lambda below runs, which hands it to both buttons.
  DummyPopup = new platform::TPopupMenu(this);
  DummyPopup->SetName("DummyPopup");
  DummyPopup->SetAutoPopup(false);
  DummyPopup->OnPopup = [this](platform::TComponent* s) { DummyPopupPopup(s); };
  auto button = [this](docking::TToolbarButtonEx* b, std::function<void(platform::TComponent*)> click,
                       std::function<void(platform::TComponent*)> hint) {
    // The drop-down part widens the button; it keeps its 30 pixels.
    const int width = b->Width();
    b->SetDropdownCombo(true);
    b->SetDropdownArrow(false);
    b->SetDropdownMenu(DummyPopup);
    b->SetRepeating(true);
    b->SetWidth(width);
    b->OnClick = std::move(click);
    // hint is captured by value, as the handler outlives this call.
    b->OnMouseMove = [hint](platform::TComponent* s, platform::TShiftState, int, int) { hint(s); };
  };
  button(
      UndoBtn, [this](platform::TComponent* s) { Undo1Click(s); },
      [this](platform::TComponent* s) { UndoBtnMouseMove(s); });
  button(
      RedoBtn, [this](platform::TComponent* s) { Redo1Click(s); },
      [this](platform::TComponent* s) { RedoBtnMouseMove(s); });
  // Gives both buttons a hint before the mouse first moves over them; the handlers ignore their
  // sender, so null will do.
  UndoBtnMouseMove(nullptr);
  RedoBtnMouseMove(nullptr);
  Undo1->OnClick = [this](platform::TComponent* s) { Undo1Click(s); };
  Redo1->OnClick = [this](platform::TComponent* s) { Redo1Click(s); };
  Undo1->SetEnabled(true);
  Redo1->SetEnabled(true);
  // The hooks capture no form but test MainForm at each call, so they do nothing once it is null.
  UndoHooks& hooks = CurrentUndoHooks();
  hooks.UndoHint = [] {
    if (MainForm) MainForm->UndoBtnMouseMove(nullptr);
  };
  hooks.RedoHint = [] {
    if (MainForm) MainForm->RedoBtnMouseMove(nullptr);
  };
  // UndoOrRedo runs this closer before each step.
  PopUpClosers.push_back([] { CloseUndoForm(); });
}

}  // namespace pixmora
