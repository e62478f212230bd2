// The main window's menu bar: File, Edit, Brush, Image, Color, Options,
// Window and Help. The items are built here, named and with their shortcuts;
// each command binds its own OnClick where it is written, and an item stays
// disabled until then, so the menu never offers what does nothing.
#include <QMenuBar>

#include "app/forms/main_form.h"
#include "platform/extctrls.h"
#include "platform/keys.h"
#include "platform/menus.h"

namespace pixmora {

namespace main_menus {

// Help contexts of the menus.
constexpr int FileHelp = 1100, BrushHelp = 1200, ImageHelp = 1300, OptionsHelp = 1500, WindowHelp = 1600,
              HelpHelp = 1700;

// The form that owns the menu: its items are the form's components, as the
// language file's "[Translations]" addresses them ("File1.Caption" under the
// main window).
platform::TComponent* FormOf(platform::TMenuItem* parent) {
  // An item made by Item already belongs to the form, so one step up is enough. A parent owned by
  // the menu itself, as the root is, needs a second step to the menu's owner.
  platform::TComponent* owner = parent->Owner();
  if (auto* menu = dynamic_cast<platform::TMenu*>(owner)) return menu->Owner();
  return owner;
}

// Makes an item owned by the form and placed under parent: the owner decides its lifetime and its
// name's scope, the parent where it appears. Items show in the order of these calls, so moving a
// call moves the item.
platform::TMenuItem* Item(platform::TMenuItem* parent, const QString& name, const QString& caption,
                          int shortCut = platform::scNone) {
  auto* item = new platform::TMenuItem(FormOf(parent));
  item->SetName(name);
  item->SetCaption(caption);
  if (shortCut != platform::scNone) item->SetShortCut(shortCut);
  // A command item is offered once its command binds it; a submenu or a
  // separator is never disabled.
  if (caption != QLatin1String("-")) item->SetEnabled(false);
  parent->Add(item);
  return item;
}

// Item hands back every caption but a dash disabled, so a submenu has to be enabled again here or
// its entries could not be reached. A help context of 0 means none is set, as for Edit, Color and
// the inner submenus.
platform::TMenuItem* Menu(platform::TMenuItem* parent, const QString& name, const QString& caption,
                          int helpContext = 0) {
  auto* menu = Item(parent, name, caption);
  menu->SetEnabled(true);
  if (helpContext) menu->SetHelpContext(helpContext);
  return menu;
}

// The dash is the caption Item tests for, which leaves the line enabled. Most separators go
// unnamed, as nothing refers to them again; N3 and N4 are named and kept in members.
platform::TMenuItem* Separator(platform::TMenuItem* parent, const QString& name = {}) {
  return Item(parent, name, QStringLiteral("-"));
}

// Binds a handler and offers the item.
void Bind(platform::TMenuItem* item, std::function<void(platform::TComponent*)> handler) {
  item->OnClick = std::move(handler);
  item->SetEnabled(true);
}

// A shortcut is one integer: modifier flags combined by OR with a virtual key code in the low
// bits.
constexpr int Ctrl = platform::scCtrl, Shift = platform::scShift, Alt = platform::scAlt;
// Letters must be given as capitals, since the virtual key code of a letter is its capital's ASCII
// code; a small letter would name another key.
constexpr int Key(char c) { return int(c); }
// The function keys have consecutive codes, so F(1) is VK_F1 itself and F(4) lies three codes on.
// n starts at 1.
constexpr int F(int n) { return int(platform::VK_F1) + n - 1; }

}  // namespace main_menus

using namespace main_menus;

// Fills the form's menu members, so it has to run before code that uses them: BindKeyCommands
// dereferences MainMenu1, Info1, Preview1 and About1. Apart from Homepage1, the command items
// leave here disabled and wait for their handlers.
void TMainForm::BuildMenu() {
  MainMenu1 = new platform::TMainMenu(this);
  MainMenu1->SetName("MainMenu1");
  // The root item is not shown itself; what is added to it becomes the titles along the menu bar.
  platform::TMenuItem* root = MainMenu1->Items();

  File1 = Menu(root, "File1", "&File", FileHelp);
  New1 = Item(File1, "New1", "&New...", Ctrl | Key('N'));
  OpenImage = Item(File1, "OpenImage", "&Open...", Ctrl | Key('O'));
  Browse1 = Item(File1, "Browse1", "&Browse...");
  Separator(File1);
  Save1 = Item(File1, "Save1", "&Save", Ctrl | Key('S'));
  SaveAs1 = Item(File1, "SaveAs1", "Save &As...");
  Close1 = Item(File1, "Close1", "&Close", Ctrl | F(4));
  CloseAll1 = Item(File1, "CloseAll1", "Close A&ll");
  Separator(File1);
  Print1 = Item(File1, "Print1", "&Print...");
  PrinterSetup1 = Item(File1, "PrinterSetup1", "P&rinter Setup...");
  Separator(File1);
  SelectSource1 = Item(File1, "SelectSource1", "S&elect Source...");
  Acquire1 = Item(File1, "Acquire1", "Ac&quire...");
  Separator(File1);
  // The recent files follow, below a separator of their own.
  Exit1 = Item(File1, "Exit1", "E&xit", Alt | Key('X'));

  Edit1 = Menu(root, "Edit1", "&Edit");
  Undo1 = Item(Edit1, "Undo1", "&Undo", Alt | int(platform::VK_BACK));
  Redo1 = Item(Edit1, "Redo1", "&Redo", Shift | Alt | int(platform::VK_BACK));
  Separator(Edit1);
  Cut1 = Item(Edit1, "Cut1", "Cu&t");
  Copy1 = Item(Edit1, "Copy1", "&Copy");
  Paste1 = Item(Edit1, "Paste1", "&Paste");
  PasteAsNew1 = Item(Edit1, "PasteAsNew1", "Paste as &New");
  Delete1 = Item(Edit1, "Delete1", "&Delete");
  Separator(Edit1);
  ClearSel1 = Item(Edit1, "ClearSel1", "C&lear Selection", Ctrl | Key('D'));
  InvertSel1 = Item(Edit1, "InvertSel1", "&Invert Selection");

  Brush1 = Menu(root, "Brush1", "&Brush", BrushHelp);
  UndoBrush1 = Item(Brush1, "UndoBrush1", "&Undo");
  RedoBrush1 = Item(Brush1, "RedoBrush1", "&Redo");
  Separator(Brush1);
  GetAll1 = Item(Brush1, "GetAll1", "Get &All", Ctrl | Key('A'));
  // Made with Menu, so it opens even while both of its choices are still disabled.
  GetSelection1 = Menu(Brush1, "GetSelection1", "&Get Selection");
  GetCompSel = Item(GetSelection1, "GetCompSel", "&Complete Selection", Ctrl | Key('G'));
  NoBackground = Item(GetSelection1, "NoBackground", "&Transp Background");
  Conv2Image1 = Item(Brush1, "Conv2Image1", "&Convert to Image", Ctrl | Key('M'));
  Outline1 = Item(Brush1, "Outline1", "&Outline", Ctrl | Shift | Key('O'));
  Separator(Brush1);
  // Halve, Double and Stretch offer the same three choices. All of these items share the form as
  // owner, so the digits 1, 2 and 3 keep their names apart, and each name matches its member.
  Halve1 = Menu(Brush1, "Halve1", "Ha&lve");
  Both1 = Item(Halve1, "Both1", "&Both", Ctrl | Key('H'));
  Width1 = Item(Halve1, "Width1", "&Width");
  Height1 = Item(Halve1, "Height1", "&Height");
  Double1 = Menu(Brush1, "Double1", "&Double");
  Both2 = Item(Double1, "Both2", "&Both", Ctrl | Shift | Key('U'));
  Width2 = Item(Double1, "Width2", "&Width");
  Height2 = Item(Double1, "Height2", "&Height");
  Stretch1 = Menu(Brush1, "Stretch1", "Str&etch");
  Both3 = Item(Stretch1, "Both3", "&Both", Ctrl | Key('B'));
  Width3 = Item(Stretch1, "Width3", "&Width");
  Height3 = Item(Stretch1, "Height3", "&Height");
  Mirror1 = Menu(Brush1, "Mirror1", "&Mirror");
  LefttoRight1 = Item(Mirror1, "LefttoRight1", "&Left-to-Right", Ctrl | Shift | Key('X'));
  ToptoBottom1 = Item(Mirror1, "ToptoBottom1", "&Top-to-Bottom", Ctrl | Shift | Key('Y'));
  Rotate1 = Menu(Brush1, "Rotate1", "Ro&tate");
  N90Degrees1 = Item(Rotate1, "N90Degrees1", "&90 Degrees");
  N180Degrees1 = Item(Rotate1, "N180Degrees1", "&180 Degrees");
  AnyAngle1 = Item(Rotate1, "AnyAngle1", "&Any Angle", Ctrl | Key('R'));
  Bend1 = Menu(Brush1, "Bend1", "&Bend");
  UpandDown1 = Item(Bend1, "UpandDown1", "&Up-and-Down");
  LeftandRight1 = Item(Bend1, "LeftandRight1", "&Left-and-Right");
  Shear1 = Menu(Brush1, "Shear1", "S&hear");
  UpandDown2 = Item(Shear1, "UpandDown2", "&Up-and-Down");
  LeftandRight2 = Item(Shear1, "LeftandRight2", "&Left-and-Right");
  DropShadow1 = Item(Brush1, "DropShadow1", "Drop Shado&w...");
  Separator(Brush1);
  LoadBrush = Item(Brush1, "LoadBrush", "O&pen...");
  SaveBrush = Item(Brush1, "SaveBrush", "&Save...");
  Separator(Brush1);
  Handle1 = Menu(Brush1, "Handle1", "Ha&ndle");
  Center1 = Item(Handle1, "Center1", "&Center", Ctrl | Key('E'));
  LTCorner1 = Item(Handle1, "LTCorner1", "&Left Top Corner");
  RTCorner1 = Item(Handle1, "RTCorner1", "Right &Top Corner");
  RBCorner1 = Item(Handle1, "RBCorner1", "&Right Bottom Corner");
  LBCorner1 = Item(Handle1, "LBCorner1", "Left &Bottom Corner");

  // The plug-in scans insert their items after N3, which must stay the
  // first separator; the fixed items carry Tag -1.
  Image1 = Menu(root, "Image1", "&Image", ImageHelp);
  Crop2 = Item(Image1, "Crop2", "&Crop", Ctrl | Key('P'));
  Info1 = Item(Image1, "Info1", "&Info...", Ctrl | Key('I'));
  FormulaFilter1 = Item(Image1, "FormulaFilter1", "&Formula Filter...", Ctrl | Key('F'));
  CustomFilter1 = Item(Image1, "CustomFilter1", "C&ustom Filter");
  // Kept in a member so that code inserting items can find its position, which shifts when a fixed
  // item is added above it.
  N3 = Separator(Image1, "N3");
  // Runs once N3 is in place, so it marks five entries: the four commands and the separator. A
  // fixed item added after this loop would miss the tag and not be told apart from inserted ones.
  for (int i = 0; i < Image1->Count(); ++i) Image1->Items(i)->SetTag(-1);

  ColorMenu = Menu(root, "ColorMenu", "&Color");
  LoadPalette1 = Item(ColorMenu, "LoadPalette1", "&Load Palette...");
  SavePalette1 = Item(ColorMenu, "SavePalette1", "&Save Palette...");
  LimitColors1 = Item(ColorMenu, "LimitColors1", "Limit &Colors");
  Separator(ColorMenu);
  Desktop1 = Menu(ColorMenu, "Desktop1", "&Desktop");
  // Builds one submenu with its Import and Export items. The two pointers are references to the
  // form's members, so the call fills them; n goes into the names, so 2 gives Import2 and Export2
  // and has to agree with the members passed. Desktop1 must exist before the first call.
  auto picture = [this](const QString& name, const QString& caption, int n, platform::TMenuItem*& importItem,
                        platform::TMenuItem*& exportItem) {
    platform::TMenuItem* menu = Menu(Desktop1, name, caption);
    importItem = Item(menu, QStringLiteral("Import%1").arg(n), "&Import");
    exportItem = Item(menu, QStringLiteral("Export%1").arg(n), "&Export");
    return menu;
  };
  Wallpaper1 = picture("Wallpaper1", "&Wallpaper", 1, Import1, Export1);
  Startup1 = picture("Startup1", "&Startup screen", 2, Import2, Export2);
  Waiting1 = picture("Waiting1", "W&aiting screen", 3, Import3, Export3);
  Shutdown1 = picture("Shutdown1", "S&hutdown screen", 4, Import4, Export4);

  Options1 = Menu(root, "Options1", "&Options", OptionsHelp);
  ToolbarVisib = Item(Options1, "ToolbarVisib", "&Toolbar Visible", F(5));
  // Only the tick is set here, as for the two items below; showing or hiding the bars is not done
  // by this function, so the ticks have to agree with how the bars start.
  ToolbarVisib->SetChecked(true);
  PaletteVisib = Item(Options1, "PaletteVisib", "Pa&lette Visible", F(6));
  PaletteVisib->SetChecked(true);
  StdFuncVisib = Item(Options1, "StdFuncVisib", "&Standard Functions", F(7));
  StdFuncVisib->SetChecked(true);
  Separator(Options1);
  Paint1 = Item(Options1, "Paint1", "&Paint", F(2));
  Color1 = Item(Options1, "Color1", "&Color", F(3));
  Replace1 = Item(Options1, "Replace1", "&Replace", F(4));
  // The common group index makes the three paint modes exclude one another. It is set before
  // Paint1 is ticked, so the group starts with one choice.
  for (platform::TMenuItem* mode : {Paint1, Color1, Replace1}) {
    mode->SetRadioItem(true);
    mode->SetGroupIndex(1);
  }
  Paint1->SetChecked(true);
  Separator(Options1);
  PrefsMenu = Item(Options1, "PrefsMenu", "Preferences...");

  Window1 = Menu(root, "Window1", "&Window", WindowHelp);
  N4 = Separator(Window1, "N4");
  PrevImage1 = Item(Window1, "PrevImage1", "Prev", Shift | Ctrl | int(platform::VK_TAB));
  NextImage1 = Item(Window1, "NextImage1", "Next", Ctrl | int(platform::VK_TAB));
  Cascade1 = Item(Window1, "Cascade1", "&Cascade");
  // Stays disabled, its shortcut included, until BindKeyCommands gives it a handler; the same goes
  // for Info1 and About1.
  Preview1 = Item(Window1, "Preview1", "&Preview", F(9));
  FitToImage1 = Item(Window1, "FitToImage1", "&Fit to image");

  Help1 = Menu(root, "Help1", "&Help", HelpHelp);
  Contents1 = Item(Help1, "Contents1", "&Contents");
  Tod1 = Item(Help1, "Tod1", "&Show Tip of the Day");
  Separator(Help1);
  Homepage1 = Item(Help1, "Homepage1", "&Home Page");
  // The one command bound while the menu is built. The handler captures the form, which owns the
  // item and so outlives it.
  Bind(Homepage1, [this](platform::TComponent* Sender) { HomepageClick(Sender); });
  About1 = Item(Help1, "About1", "&About...");

  // The menu bar lies in a panel of its own along the top of the client area.
  MenuPanel = new platform::TPanel(this, ClientWidget());
  MenuPanel->SetName("MenuPanel");
  MenuPanel->SetBevelOuter(platform::bvNone);
  MenuPanel->SetCaption({});
  // Comes after the last item has been added, because the size hint taken below depends on the
  // titles in the bar.
  QMenuBar* bar = MainMenu1->MenuBar();
  // Qt makes the new parent widget responsible for deleting the bar, and setParent also hides it,
  // which is why show() is called afterwards.
  bar->setParent(MenuPanel->ClientWidget());
  bar->move(0, 0);
  bar->resize(bar->sizeHint());
  bar->show();
  // The panel takes its height from the bar's hint. Aligning it to the top then stretches its
  // width to the client area and keeps that height, while the bar inside stays as wide as its
  // hint.
  MenuPanel->SetBounds(0, 0, bar->sizeHint().width(), bar->sizeHint().height());
  MenuPanel->SetAlign(platform::alTop);
}

}  // namespace pixmora
