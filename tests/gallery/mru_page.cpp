// The "mru" page: a main window's File menu, opened, ending below a separator
// in four recent files, one of them a long path shortened with "...".
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>

#include "components/docking/mru_list.h"
#include "platform/application.h"
#include "platform/forms.h"
#include "platform/menus.h"
#include "platform/stdctrls.h"
#include "tests/gallery/pages.h"
#include "tests/support/gallery_shot.h"

namespace mru_page {

using namespace platform;

namespace {

QMenuBar* bar = nullptr;
TMenuItem* fileMenu = nullptr;

TMenuItem* Item(TMenuItem* parent, const QString& caption) {
  auto* item = new TMenuItem(parent->Owner());
  item->SetCaption(caption);
  parent->Add(item);
  return item;
}

TCustomForm* MRUPage() {
  auto* form = new TForm(Application());
  form->SetCaption("Recent files");
  form->SetBounds(60, 60, 460, 320);

  auto* menu = new TMainMenu(form);
  fileMenu = Item(menu->Items(), "&File");
  for (const char* caption : {"&New...", "&Open...", "&Save", "Save &As...", "-", "&Print...", "-", "E&xit"})
    Item(fileMenu, caption);
  Item(menu->Items(), "&Edit");
  Item(menu->Items(), "&Help");
  bar = menu->MenuBar();
  bar->setParent(form->ClientWidget());
  bar->setGeometry(0, 0, form->ClientWidth(), bar->sizeHint().height());
  bar->show();

  auto* note = new TLabel(form, form);
  note->SetCaption("File menu with four recent files (Maximum 8, MaxCaptionWidth 200)");
  note->SetBounds(12, 250, 430, 16);

  auto* mru = new docking::TMRUFileList(form);
  mru->AutoSave = false;  // the gallery keeps nothing
  mru->SetMaximum(8);
  mru->SetFileMenu(fileMenu);
  for (const char* path : {"/home/ann/Pictures/Holidays/2023/Coast/IMG_2041.jpg", "/home/ann/Scans/R&D notes.png",
                           "/home/ann/Desktop/logo.gif", "/home/ann/Pictures/cat.bmp"})
    mru->InsertItem(0, path);
  return form;
}

// Opens the File menu as a click on the bar does and writes the window with
// the menu over it.
bool ShootOpenMenu(TCustomForm* form, const QString& dir, const QString& name) {
  QMenu* menu = fileMenu->SubMenu();
  bar->setActiveAction(fileMenu->Action());
  gallery::WaitFor([menu] { return menu->isVisible(); });
  gallery::WaitFor([] { return false; });  // let it paint
  const QRect area = form->frameGeometry().united(menu->geometry());
  QScreen* screen = QGuiApplication::primaryScreen();
  const QPixmap shot = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
  menu->hide();
  if (shot.isNull()) return false;
  QDir().mkpath(dir);
  return shot.save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

const gallery::PageRegistrar registered("mru", MRUPage, ShootOpenMenu);

}  // namespace

}  // namespace mru_page
