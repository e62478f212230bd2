// What the main window does with messages: its dispatcher, its maximised
// place and magnetic move, the program's own notices 6478 to 6481, the
// components' messages, the floating bars, and the help and About commands.
#include <QUrl>

#include "app/forms/about_panel.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_dialogs.h"
#include "app/forms/main_form.h"
#include "app/forms/main_form_place.h"
#include "app/services/lang.h"
#include "app/services/tool_link.h"
#include "components/docking/docktlbr.h"
#include "platform/application.h"
#include "platform/frame_geometry.h"
#include "platform/frameform.h"
#include "platform/help.h"
#include "platform/messages.h"
#include "platform/screen.h"
#include "platform/winmsg.h"

namespace pixmora {

const char* const HomepageAddress = "https://pixmora.org/";

// Callbacks that ToolbarMouseDown runs in order; an empty entry is skipped. A callback must not
// add or remove entries while it runs, since the loop is walking this vector.
std::vector<std::function<void()>> PopUpClosers;

// The program's own two message ranges end here and do not reach TForm. The other messages do, and
// the order matters: the size limits are changed after TForm has handled them, a move before it.
void TMainForm::Dispatch(platform::TMessage& Message) {
  if (Message.Msg >= UM_STARTUPDONE && Message.Msg <= UM_CLOSEUNTOUCHED) return UserMessage(Message);
  if (Message.Msg >= UM_COMPFIRST && Message.Msg <= UM_COMPLAST) return ComponentMessage(Message);
  if (Message.Msg == platform::WM_GETMINMAXINFO) {
    // TForm fills in the structure first; called later, it could overwrite the maximised place and
    // size set below.
    TForm::Dispatch(Message);
    auto* info = reinterpret_cast<platform::TMinMaxInfo*>(Message.LParam);
    const QRect r = MainFormMaximizedRect(platform::DesktopWorkArea(), OwnRect().height());
    info->ptMaxPosition = r.topLeft();
    info->ptMaxSize = QPoint(r.width(), r.height());
    return;
  }
  if (Message.Msg == platform::WM_MOVING) {
    // LParam points at the sender's rectangle, so writing to it changes the move itself. The tops
    // are gathered in ImgForms order, which decides the window that wins when several are near.
    auto* proposed = reinterpret_cast<QRect*>(Message.LParam);
    std::vector<int> tops;
    for (int i = 0; i < ImgFormCount; ++i) tops.push_back(ImgForms[i]->WindowRect().top());
    *proposed = MainFormMoveRect(*proposed, platform::DesktopWorkArea(), tops);
  }
  TForm::Dispatch(Message);
}

void TMainForm::UserMessage(platform::TMessage& Message) {
  switch (Message.Msg) {
    case UM_STARTUPDONE:
      Show();
      // CreateTipDialog may give nothing, and then no tip is shown. The pointer lives as long as
      // the if statement, so the dialog is destroyed once ShowModal returns.
      if (std::unique_ptr<TTipDialog> tip = CreateTipDialog(*this)) tip->ShowModal();
      return;
    case UM_EFFECTBROWSER:
      Tools().ReselectLastTool(true);
      BrowseEffectsClick(reinterpret_cast<platform::TComponent*>(Message.LParam));
      return;
    case UM_NEWBLANKIMAGE: {
      // The message can be handled when the form is already closing, and no new window may appear
      // then.
      if (Closing) return;
      TImageForm* window = nullptr;
      try {
        window = NewImageForm({384, 288}, {});
      } catch (const std::exception&) {
        return;  // "NoMem" was shown
      }
      // Marks the blank window so that UM_CLOSEUNTOUCHED can close it later, provided Modified is
      // still 0 by then. A lone window is left open whatever its marks.
      window->Doc.Untouched = 1;
      window->UpdateCaption(0);
      window->Show();
      FitImageForm(window);
      Tools().ResumeTool();
      return;
    }
    case UM_CLOSEUNTOUCHED:
      // Closing only hides and queues the destruction, so the indices hold.
      if (ImgFormCount > 1)
        for (int i = 0; i < ImgFormCount; ++i)
          if (ImgForms[i]->Doc.Untouched && ImgForms[i]->Doc.Modified == 0) ImgForms[i]->Close();
      return;
    default: return;
  }
}

void TMainForm::ComponentMessage(platform::TMessage& Message) { FilterHosts().ComponentMessage(Message); }

// The tool is suspended around the browsing and resumed after it. BrowserItem becomes null when
// the sender is not a menu item.
void TMainForm::BrowseEffectsClick(platform::TComponent* Sender) {
  Tools().SuspendTool();
  BrowserEffectMode = 1;
  BrowserItem = dynamic_cast<platform::TMenuItem*>(Sender);
  FilterHosts().BrowseEffects(Sender);
  Tools().ResumeTool();
}

void TMainForm::SetToolbarsFloatingMode(bool OnTopOfMainFormOnly) {
  const auto mode = OnTopOfMainFormOnly ? docking::fmOnTopOfParentForm : docking::fmOnTopOfAllForms;
  Toolbar->SetFloatingMode(mode);
  Palettebar->SetFloatingMode(mode);
}

void TMainForm::ToolbarMouseDown(platform::TComponent*) {
  for (const std::function<void()>& close : PopUpClosers)
    if (close) close();
}

// Pulls a floating bar to the edges near it after a move; docked bars and other senders are left
// alone. With a work area starting at 0, a bar dropped at x 5 goes to 0, unless an image window's
// edge pulls it elsewhere.
void TMainForm::ToolPanelMove(platform::TComponent* Sender) {
  // The bar's own adjustment moves it again; that move stays where it is.
  static bool adjusting = false;
  auto* bar = dynamic_cast<docking::TCustomToolWindowEx*>(Sender);
  if (adjusting || !bar || bar->DockedTo()) return;
  std::vector<QRect> windows;
  for (int i = 0; i < ImgFormCount; ++i) windows.push_back(ImgForms[i]->WindowRect());
  const QRect place = bar->BoundsRect();
  const QPoint to = FloatingBarPlace(place, platform::DesktopWorkArea(), WindowRect(), windows);
  if (to == place.topLeft()) return;
  adjusting = true;
  bar->SetBounds(to.x(), to.y(), place.width(), place.height());
  adjusting = false;
}

void TMainForm::HomepageClick(platform::TComponent*) {
  // The browser's opener may fail only when it ends, long after.
  const auto noBrowser = [] { LangMessageBox("CantOpenBrowser", "Err", platform::MB_ICONEXCLAMATION); };
  // noBrowser serves both failures: called here when the opener cannot start, and handed over for
  // one reported later. It captures nothing, so it can outlast this call.
  if (!platform::OpenPage(QUrl(QString::fromLatin1(HomepageAddress)), noBrowser)) noBrowser();
}

void TMainForm::About1Click(platform::TComponent*) { ShowAbout(); }

void TMainForm::HelpBtnClick(platform::TComponent*) {
  platform::Application()->HelpContext(Tools().CurrentToolAttributes().HelpContext);
}

}  // namespace pixmora
