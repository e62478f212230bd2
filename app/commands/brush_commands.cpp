// The Brush menu: undo and redo of the user brush, the commands that make,
// reshape and turn it into an image (the tools do the pixel work), the
// launchers of the brush transform tools, the drop shadow, brush files and
// the handle.
#include <utility>

#include <QMenu>

#include "app/document/udbuffer.h"
#include "app/document/undo.h"
#include "app/document/undo_entry.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/forms/new_blank.h"
#include "app/forms/view.h"
#include "app/services/lang.h"
#include "app/services/preferences.h"
#include "app/services/tool_link.h"
#include "platform/menus.h"

namespace pixmora {

namespace brush_commands {

using Command = TToolLink::TBrushCommand;

// Looks the key up on each call, so a caption follows the language loaded at that moment. QString
// reads the std::string as UTF-8.
QString Translated(const std::string& key) { return QString::fromStdString(LangText(key)); }

// "Undo" alone and disabled, or followed by the translated name of the
// newest step (an opened brush file's step has none: "Undo ").
void NameStep(platform::TMenuItem* item, const char* key, const UndoEntry* newest) {
  // A step stores a language key, not a finished text, so its name is translated here as well as
  // the verb.
  item->SetCaption(newest ? Translated(key) + QLatin1Char(' ') + Translated(newest->name) : Translated(key));
  // The state is that of the last call. The list may change before the next one, so the click
  // handlers test it again.
  item->SetEnabled(newest != nullptr);
}

// Hands the command on without suspending the tool; Conv2Image1Click, which does more than run its
// command, suspends the tool itself.
void Run(Command command) { Tools().BrushCommand(command); }

}  // namespace brush_commands

using namespace brush_commands;

// Brings the menu up to date from the heads of the brush's undo and redo lists, where the newest
// step stands. BindBrushCommands calls it once and has it run before each opening of the menu.
void TMainForm::Brush1Click(platform::TComponent*) {
  NameStep(UndoBrush1, "Undo", UserBrush.UndoSteps);
  NameStep(RedoBrush1, "Redo", UserBrush.RedoSteps);
  // The submenu is greyed while InstBrush is on; the handlers for its selection commands repeat
  // the test.
  GetSelection1->SetEnabled(!InstBrush);
}

// With no step to undo it leaves before the tool is suspended, so an idle shortcut does not
// disturb a tool at work. Otherwise the tool is suspended while the brush changes and resumed
// afterwards.
void TMainForm::UndoBrush1Click(platform::TComponent*) {
  if (!UserBrush.UndoSteps) return;
  Tools().SuspendTool();
  UndoStep(&UserBrush, true);
  Tools().ResumeTool();
}

// The mirror of UndoBrush1Click, with the redo list as the guard.
void TMainForm::RedoBrush1Click(platform::TComponent*) {
  if (!UserBrush.RedoSteps) return;
  Tools().SuspendTool();
  RedoStep(&UserBrush);
  Tools().ResumeTool();
}

void TMainForm::GetAll1Click(platform::TComponent*) { Run(Command::GetAll); }

// The selection exists only while "InstBrush" is off; the shortcut must not
// reach past the disabled submenu.
void TMainForm::GetCompSelClick(platform::TComponent*) {
  if (!InstBrush) Run(Command::CompleteSelection);
}

// Takes the same guard as GetCompSelClick, for the same reason.
void TMainForm::NoBackgroundClick(platform::TComponent*) {
  if (!InstBrush) Run(Command::TranspBackground);
}

// Makes a blank image of the brush's size, then has the tools put the brush into it: a 40 by 30
// brush gives a 40 by 30 image.
void TMainForm::Conv2Image1Click(platform::TComponent*) {
  if (!UserBrush.pixels) return;
  Tools().SuspendTool();
  if (!NewSuspendedBlankImage(UserBrush.Width(), UserBrush.Height())) return;
  // The command carries no target, so the new image has to exist before it runs. The lines after
  // it use ImageForm without a test and count on the new window.
  Run(Command::ToImage);
  ImageForm->ShowBuf->Invalidate();
  ImageForm->UpdateCaption(0);
  Tools().ResumeTool();
}

void TMainForm::Outline1Click(platform::TComponent*) { Run(Command::Outline); }
// The digit ending the size handlers tells the groups apart: 1 halves, 2 doubles, 3 stretches.
void TMainForm::Both1Click(platform::TComponent*) { Run(Command::HalveBoth); }
void TMainForm::Width1Click(platform::TComponent*) { Run(Command::HalveWidth); }
void TMainForm::Height1Click(platform::TComponent*) { Run(Command::HalveHeight); }
void TMainForm::Both2Click(platform::TComponent*) { Run(Command::DoubleBoth); }
void TMainForm::Width2Click(platform::TComponent*) { Run(Command::DoubleWidth); }
void TMainForm::Height2Click(platform::TComponent*) { Run(Command::DoubleHeight); }
void TMainForm::Both3Click(platform::TComponent*) { Run(Command::StretchBoth); }
void TMainForm::Width3Click(platform::TComponent*) { Run(Command::StretchWidth); }
void TMainForm::Height3Click(platform::TComponent*) { Run(Command::StretchHeight); }
void TMainForm::LefttoRight1Click(platform::TComponent*) { Run(Command::MirrorLeftRight); }
void TMainForm::ToptoBottom1Click(platform::TComponent*) { Run(Command::MirrorTopBottom); }
void TMainForm::N90Degrees1Click(platform::TComponent*) { Run(Command::Rotate90); }
void TMainForm::N180Degrees1Click(platform::TComponent*) { Run(Command::Rotate180); }
void TMainForm::AnyAngle1Click(platform::TComponent*) { Run(Command::AnyAngle); }
// Here the digit parts bending (1) from shearing (2). A mix-up in the binding table would still
// compile, as the handlers share one signature.
void TMainForm::UpandDown1Click(platform::TComponent*) { Run(Command::BendUpDown); }
void TMainForm::LeftandRight1Click(platform::TComponent*) { Run(Command::BendLeftRight); }
void TMainForm::UpandDown2Click(platform::TComponent*) { Run(Command::ShearUpDown); }
void TMainForm::LeftandRight2Click(platform::TComponent*) { Run(Command::ShearLeftRight); }

// Goes through a call of its own and not through Run, so the tool is suspended and resumed here.
void TMainForm::DropShadow1Click(platform::TComponent*) {
  Tools().SuspendTool();
  Tools().DropShadow();
  Tools().ResumeTool();
}

// OpenImageClick knows a brush by the sender's component name, "LoadBrush", so the menu item
// itself is passed on. Under another name the file would open as an image.
void TMainForm::LoadBrushClick(platform::TComponent*) { OpenImageClick(LoadBrush); }
// Also chosen by name: with a null or differently named sender SavePictureAs saves the current
// image, not the brush.
void TMainForm::SaveBrushClick(platform::TComponent*) { SavePictureAs(SaveBrush); }

// Handle positions are numbered 0 for the centre, then 1 to 4 clockwise from the left top corner.
void TMainForm::Center1Click(platform::TComponent*) { Tools().SetBrushHandle(0); }
void TMainForm::LTCorner1Click(platform::TComponent*) { Tools().SetBrushHandle(1); }
void TMainForm::RTCorner1Click(platform::TComponent*) { Tools().SetBrushHandle(2); }
void TMainForm::RBCorner1Click(platform::TComponent*) { Tools().SetBrushHandle(3); }
void TMainForm::LBCorner1Click(platform::TComponent*) { Tools().SetBrushHandle(4); }

// The menu items must exist before this runs, since their pointers are copied into the table and
// Brush1 is dereferenced.
void TMainForm::BindBrushCommands() {
  using Handler = void (TMainForm::*)(platform::TComponent*);
  const std::pair<platform::TMenuItem*, Handler> items[] = {
      {UndoBrush1, &TMainForm::UndoBrush1Click},
      {RedoBrush1, &TMainForm::RedoBrush1Click},
      {GetAll1, &TMainForm::GetAll1Click},
      {GetCompSel, &TMainForm::GetCompSelClick},
      {NoBackground, &TMainForm::NoBackgroundClick},
      {Conv2Image1, &TMainForm::Conv2Image1Click},
      {Outline1, &TMainForm::Outline1Click},
      {Both1, &TMainForm::Both1Click},
      {Width1, &TMainForm::Width1Click},
      {Height1, &TMainForm::Height1Click},
      {Both2, &TMainForm::Both2Click},
      {Width2, &TMainForm::Width2Click},
      {Height2, &TMainForm::Height2Click},
      {Both3, &TMainForm::Both3Click},
      {Width3, &TMainForm::Width3Click},
      {Height3, &TMainForm::Height3Click},
      {LefttoRight1, &TMainForm::LefttoRight1Click},
      {ToptoBottom1, &TMainForm::ToptoBottom1Click},
      {N90Degrees1, &TMainForm::N90Degrees1Click},
      {N180Degrees1, &TMainForm::N180Degrees1Click},
      {AnyAngle1, &TMainForm::AnyAngle1Click},
      {UpandDown1, &TMainForm::UpandDown1Click},
      {LeftandRight1, &TMainForm::LeftandRight1Click},
      {UpandDown2, &TMainForm::UpandDown2Click},
      {LeftandRight2, &TMainForm::LeftandRight2Click},
      {DropShadow1, &TMainForm::DropShadow1Click},
      {LoadBrush, &TMainForm::LoadBrushClick},
      {SaveBrush, &TMainForm::SaveBrushClick},
      {Center1, &TMainForm::Center1Click},
      {LTCorner1, &TMainForm::LTCorner1Click},
      {RTCorner1, &TMainForm::RTCorner1Click},
      {RBCorner1, &TMainForm::RBCorner1Click},
      {LBCorner1, &TMainForm::LBCorner1Click},
  };
  // The table is local and gone after the return, so each callback holds its own copy of the
  // member pointer. The nullptr stands where other commands pass a toolbar button.
  for (const auto& [item, handler] : items)
    BindCommand(item, nullptr, [this, call = handler](platform::TComponent* s) { (this->*call)(s); });
  if (QMenu* menu = Brush1->SubMenu()) connect(menu, &QMenu::aboutToShow, this, [this] { Brush1Click(Brush1); });
  // Sets captions and states once now, as the hook above runs only when the menu opens.
  Brush1Click(Brush1);
}

}  // namespace pixmora
