// The "placement" page: a form that carries a form storage is moved and
// resized and its panel widened, then closed; a new form of the same class
// comes back at the same place and size with the panel as wide. The two
// screenshots show the whole screen, so the place can be compared too.
#include <cstdio>

#include <QTemporaryDir>

#include "components/kit/form_storage.h"
#include "platform/application.h"
#include "platform/extctrls.h"
#include "platform/forms.h"
#include "platform/stdctrls.h"
#include "tests/gallery/pages.h"
#include "tests/support/gallery_shot.h"

namespace placement_page {

using namespace platform;

namespace {

// The settings of this page live in a folder of their own for the run.
QString IniPath() {
  static QTemporaryDir dir;
  return dir.filePath(QStringLiteral("placement.ini"));
}

class TPlacementForm : public TForm {
  Q_OBJECT
public:
  TPlacementForm(TComponent* AOwner, const QString& run) : TForm(AOwner) {
    BeginLoad();
    SetCaption(QStringLiteral("Form placement - ") + run);
    SetBounds(60, 60, 420, 260);
    TreePanel = new TPanel(this, this);
    TreePanel->SetName(QStringLiteral("TreePanel"));
    TreePanel->SetAlign(alLeft);
    TreePanel->SetWidth(120);
    TreePanel->SetColor(clAppWorkSpace);
    TreePanel->SetCaption(QStringLiteral("TreePanel"));
    Info = new TLabel(this, this);
    Info->SetAlign(alClient);
    Info->SetWordWrap(true);
    Storage = new kit::TFormStorage(this);
    Storage->SetIniFileName(IniPath());
    Storage->SetIniSection(QStringLiteral("Browser"));
    Storage->setProperty("StoredProps", QStringList{QStringLiteral("TreePanel.Width")});
    OnShow = [this](TComponent*) { Describe(); };
    OnResize = [this](TComponent*) { Describe(); };
    EndLoad();
  }

  void Describe() {
    Info->SetCaption(QStringLiteral("  Left %1, Top %2\n  Width %3, Height %4\n  TreePanel.Width %5")
                         .arg(Left())
                         .arg(Top())
                         .arg(Width())
                         .arg(Height())
                         .arg(TreePanel->Width()));
  }

  TPanel* TreePanel;
  TLabel* Info;
  kit::TFormStorage* Storage;
};

TCustomForm* MakePlacement() { return new TPlacementForm(Application(), QStringLiteral("first run")); }

bool ShootPlacement(TCustomForm* form, const QString& dir, const QString& name) {
  auto* first = static_cast<TPlacementForm*>(form);
  first->SetBounds(330, 210, 560, 380);
  first->TreePanel->SetWidth(230);
  first->Describe();
  gallery::WaitFor([] { return false; });
  first->UpdateFrame();
  bool ok = gallery::SaveScreen(dir, name + QStringLiteral("_before"));
  first->Close();
  gallery::WaitFor([] { return false; });

  auto* second = new TPlacementForm(Application(), QStringLiteral("second run, restored"));
  second->Show();
  gallery::Activate(second);
  gallery::WaitFor([] { return false; });
  second->UpdateFrame();
  ok = gallery::SaveScreen(dir, name + QStringLiteral("_after")) && ok;
  if (second->geometry() != QRect(330, 210, 560, 380) || second->TreePanel->Width() != 230) {
    std::fprintf(stderr, "placement not restored\n");
    ok = false;
  }
  return ok;
}

const gallery::PageRegistrar registered("placement", MakePlacement, ShootPlacement);

}  // namespace

}  // namespace placement_page

#include "placement_page.moc"
