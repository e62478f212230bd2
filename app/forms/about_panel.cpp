#include "app/forms/about_panel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

#include "app/forms/main_form.h"
#include "platform/application.h"
#include "platform/extctrls.h"
#include "platform/screen.h"

namespace pixmora {

using namespace platform;

TAboutPanel::TAboutPanel(TComponent* AOwner) : TForm(AOwner) {
  // No name: the splash and an About panel may be up at once.
  // Nothing inside takes the focus: the panel itself does, for its keys.
  setFocusPolicy(Qt::StrongFocus);
  SetBorderStyle(bsNone);
  SetBorderIcons(TBorderIcons());
  setWindowFlag(Qt::WindowStaysOnTopHint);
  SetPosition(poScreenCenter);
  SetClientWidth(441);
  SetClientHeight(341);

  Panel1 = new TPanel(this, this);
  Panel1->SetName("Panel1");
  Panel1->SetCaption({});
  Panel1->SetBevelWidth(2);
  Panel1->SetAlign(alClient);
  Image1 = new TImage(this, Panel1->ClientWidget());
  Image1->SetName("Image1");
  Image1->SetBounds(2, 2, 436, 337);
  Image1->SetPicture(QImage(QStringLiteral(":/module/picture/ABOUT.png")).convertToFormat(QImage::Format_RGB32));
  Image1->setMouseTracking(true);
  Image1->OnMouseMove = [this](TComponent* s, TShiftState sh, int x, int y) { Image1MouseMove(s, sh, x, y); };
  Image1->OnMouseDown = [this](TComponent* s, TMouseButton b, TShiftState sh, int x, int y) {
    Image1MouseDown(s, b, sh, x, y);
  };
  Image1->OnClick = [this](TComponent* s) { FormDeactivate(s); };

  OnKeyPress = [this](TComponent* s, char16_t& key) { FormKeyPress(s, key); };
  OnDeactivate = [this](TComponent* s) { FormDeactivate(s); };
  OnClose = [this](TComponent* s, TCloseAction& action) { FormClose(s, action); };
}

void TAboutPanel::FormKeyPress(TComponent*, char16_t&) { Close(); }

void TAboutPanel::FormDeactivate(TComponent*) { Close(); }

void TAboutPanel::FormClose(TComponent*, TCloseAction& Action) {
  if (keyboard_) qApp->removeEventFilter(this);
  keyboard_ = false;
  // Gone from the screen at once: the free waits for the loop, and a modal
  // window opened meanwhile (the start-up's tip) would keep it up over
  // everything.
  Hide();
  Action = caFree;
}

void TAboutPanel::Image1MouseMove(TComponent*, TShiftState, int X, int Y) {
  Image1->SetCursor(HotSpot.contains(X, Y) ? crHand : crDefault);
}

void TAboutPanel::Image1MouseDown(TComponent*, TMouseButton, TShiftState, int X, int Y) {
  if (HotSpot.contains(X, Y) && MainForm) MainForm->HomepageClick(this);
}

void TAboutPanel::TakeTheKeyboard() {
  if (!keyboard_) qApp->installEventFilter(this);
  keyboard_ = true;
  raise();
  activateWindow();
}

bool TAboutPanel::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // Keys on their way to a widget of the program (a window's own delivery
  // comes before it): the menus' shortcuts and the windows' keys wait.
  if (!keyboard_ || !watched->isWidgetType() ||
      (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::KeyRelease))
    return false;
  if (type == QEvent::ShortcutOverride) {
    event->accept();
    return true;
  }
  const auto* key = static_cast<QKeyEvent*>(event);
  if (type == QEvent::KeyPress && key->text().size() == 1) {
    char16_t ch = key->text()[0].unicode();
    FormKeyPress(this, ch);
  }
  return true;
}

void TAboutPanel::HideHomepageMark() {
  QImage picture = Image1->Picture();
  if (picture.isNull()) return;
  QPainter p(&picture);
  p.fillRect(QRect(HotSpot.left(), HotSpot.top(), HotSpot.width() - 1, HotSpot.height() - 1), picture.pixelColor(0, 0));
  p.end();
  Image1->SetPicture(picture);
}

namespace {
QPointer<TAboutPanel> splash;
}  // namespace

void CreateSplash() {
  splash = new TAboutPanel(Application());
  // It only shows the start-up going on; the windows that come up take the
  // keys and the focus.
  splash->setAttribute(Qt::WA_ShowWithoutActivating);
  splash->SetBounds((Screen()->Width() - splash->Width()) / 2, (Screen()->Height() - splash->Height()) / 2,
                    splash->Width(), splash->Height());
  splash->HideHomepageMark();
}

void ShowSplash() {
  if (!splash) return;
  splash->Show();
  splash->repaint();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void CloseSplash() {
  if (splash) splash->Close();
}

void ShowAbout() {
  auto* panel = new TAboutPanel(Application());
  panel->Show();
  panel->TakeTheKeyboard();
}

}  // namespace pixmora

#include "moc_about_panel.cpp"
