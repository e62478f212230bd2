/*
 * Shows a folder tree beside a scrolling grid of thumbnails, of image files or of components as
 * Mode says. Selecting a tree node leads to TreeViewChanging, which empties the grid and fills
 * BrowserList anew; ScrollBoxResize then fits the panel to the list, and the timer builds the
 * missing visible thumbnails one at a time. Grid slots are a reused pool, tied to the list by the
 * Tag of their view: an index into BrowserList, or -1 for a free slot. Slots must therefore be
 * freed whenever the list is replaced.
 */
#include "filters/browser/browse_form.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QDir>
#include <QEvent>
#include <QFileIconProvider>
#include <QScrollBar>
#include <algorithm>
#include <functional>
#include <new>

#include "app/commands/file_io.h"
#include "app/forms/file_dialog_plus.h"
#include "app/forms/main_form.h"
#include "app/forms/open_plus.h"
#include "app/forms/view.h"
#include "app/services/lang.h"
#include "app/services/preference_values.h"
#include "app/services/progress.h"
#include "components/docking/caption_painter.h"
#include "components/docking/tree_scanner.h"
#include "components/kit/form_storage.h"
#include "filters/components/component_session.h"
#include "filters/components/component_table.h"
#include "filters/components/component_tools.h"
#include "imaging/gfxfile.h"
#include "platform/application.h"
#include "platform/extctrls.h"
#include "platform/keys.h"
#include "platform/menus.h"
#include "platform/remembered_place.h"
#include "platform/splitter.h"
#include "platform/stdctrls.h"
#include "platform/ticks.h"
#include "platform/treeview.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"
#include "tools/core/tool_manager.h"

namespace filters {

using namespace platform;

// Outlives the form, so the next image browser opens in the folder shown last. SelectPath and
// TreeViewChanging store it with a trailing slash.
std::string BrowsePath;
// Written by FormDestroy and read by the next form's constructor.
int BrowseFormLeft = -1, BrowseFormTop = 0;

namespace {

// The tree's pictures: folders closed and open, and the two roots.
enum TTreeImage { tiFolder = 3, tiOpenFolder = 4, tiFixed = 8, tiHome = 9 };

// An empty path becomes "/". Folder paths in the tree end in a slash, so a child's path is the
// parent's plus its name.
std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

// stat follows links, so a link to a folder counts as one here, unlike in HasSubfolders.
bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

TButton* MakeButton(TBrowseForm* form, const char* name, const char* caption, int left) {
  auto* b = new TButton(form, form->TreePanel);
  b->SetName(QString::fromLatin1(name));
  b->SetCaption(QString::fromLatin1(caption));
  b->SetBounds(left, 0, 75, 25);
  return b;
}

// The scroll box's client area tells when it was resized: its width changes
// when the vertical bar comes or goes, and the box's own resize arrives
// before the area is laid out again.
class TClientResizeWatch : public QObject {
public:
  // The area is the parent, so Qt deletes the watch along with it.
  TClientResizeWatch(QWidget* area, std::function<void()> resized) : QObject(area), resized_(std::move(resized)) {
    area->installEventFilter(this);
  }
  // Needed because the area, and this watch with it, can outlive the form's own members that the
  // callback uses.
  void Stop() { resized_ = nullptr; }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parent() && event->type() == QEvent::Resize && resized_) resized_();
    // The event is only observed and goes on to the area.
    return false;
  }

private:
  std::function<void()> resized_;
};

}  // namespace

// The order matters: the controls are made first, then their handlers are bound, then the tree's
// roots and the slots are filled in. Selecting the start folder comes last, since it sets off the
// listing, which uses all of these.
TBrowseForm::TBrowseForm(TComponent* AOwner)
    : TForm(AOwner), Mode(pixmora::MainForm ? pixmora::MainForm->BrowserEffectMode : bmImages) {
  BeginLoad();
  SetName(QStringLiteral("BrowseForm"));
  SetCaption(QStringLiteral(" "));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  SetKeyPreview(true);
  SetHelpContext(ImageHelpContext);
  SetBounds(Left(), Top(), 620, 417);

  TreePanel = new TPanel(this, this);
  TreePanel->SetName(QStringLiteral("TreePanel"));
  TreePanel->SetCaption(QString());
  TreePanel->SetBevelOuter(bvNone);
  TreePanel->SetBounds(0, 0, 185, ClientHeight());
  TreePanel->SetAlign(alLeft);
  TreeView = new TTreeView(this, TreePanel);
  TreeView->SetName(QStringLiteral("TreeView"));
  TreeView->SetReadOnly(true);
  HelpBtn = MakeButton(this, "HelpBtn", "&Help", 8);
  CloseBtn = MakeButton(this, "CloseBtn", "&Close", 94);
  CloseBtn->SetHint(QStringLiteral("Close Browser"));
  CloseBtn->SetShowHint(true);
  CloseBtn->SetModalResult(mrOk);

  Splitter1 = new TSplitter(this, this);
  Splitter1->SetName(QStringLiteral("Splitter1"));
  Splitter1->SetBounds(185, 0, 3, ClientHeight());
  Splitter1->SetAlign(alLeft);

  ScrollBox = new TScrollBox(this, this);
  ScrollBox->SetName(QStringLiteral("ScrollBox"));
  ScrollBox->SetAutoScroll(false);
  ScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ScrollBox->verticalScrollBar()->setTracking(true);
  ScrollBox->SetAlign(alClient);
  ThumbPanel = new TPanel(this, ScrollBox);
  ThumbPanel->SetName(QStringLiteral("ThumbPanel"));
  ThumbPanel->SetCaption(QString());
  ThumbPanel->SetBevelOuter(bvNone);

  Cap = new docking::TCaptionPainter(this);
  Cap->SetName(QStringLiteral("Cap"));
  Cap->SetApplicationName(QStringLiteral("Image Browser"));
  TreeScanner = new docking::TTreeScanner(this);
  TreeScanner->SetName(QStringLiteral("TreeScanner"));
  TreeScanner->FileMask = QStringLiteral("*.*");
  TreeScanner->Recursive = false;
  ThumbTimer = new TTimer(this);
  ThumbTimer->SetName(QStringLiteral("ThumbTimer"));
  ThumbTimer->SetInterval(ThumbTimerInterval);
  FormStorage1 = new kit::TFormStorage(this);
  FormStorage1->SetName(QStringLiteral("FormStorage1"));
  FormStorage1->SetIniFileName(QStringLiteral("Software\\Dorvain\\PX"));
  FormStorage1->SetIniSection(QStringLiteral("Browser"));
  FormStorage1->SetUseRegistry(true);
  FormStorage1->setProperty("StoredProps", QStringList{QStringLiteral("TreePanel.Width")});

  // The buttons stay at the panel's foot under the tree.
  TreePanel->OnResize = [this](TComponent*) {
    // The 33 pixels are the 25 of a button with 4 above and 4 below. In a panel 417 high the tree
    // gets 384 and the buttons start at 388.
    const int foot = TreePanel->ClientHeight() - 33;
    TreeView->SetBounds(0, 0, TreePanel->ClientWidth(), std::max(0, foot));
    HelpBtn->SetTop(foot + 4);
    CloseBtn->SetTop(foot + 4);
  };
  OnShow = [this](TComponent* s) { FormShow(s); };
  OnResize = [this](TComponent*) { KeepTreeNarrow(); };
  OnDestroy = [this](TComponent* s) { FormDestroy(s); };
  OnKeyDown = [this](TComponent* s, std::uint16_t& key, TShiftState shift) { FormKeyDown(s, key, shift); };
  HelpBtn->OnClick = [this](TComponent* s) { HelpBtnClick(s); };
  TreeView->OnChanging = [this](TComponent* s, TTreeNode* n, bool& allow) { TreeViewChanging(s, n, allow); };
  TreeView->OnExpanding = [this](TComponent* s, TTreeNode* n, bool& allow) { TreeViewExpanding(s, n, allow); };
  TreeScanner->OnDirectoryFound = [this](TComponent* s) { TreeScannerDirectoryFound(s); };
  ThumbTimer->OnTimer = [this](TComponent* s) { ThumbTimerTimer(s); };
  ScrollBox->OnResize = [this](TComponent* s) { ScrollBoxResize(s); };
  // Scrolling takes the same way as resizing, since ScrollBoxResize also moves the panel to the
  // scroll position.
  QObject::connect(ScrollBox->verticalScrollBar(), &QScrollBar::valueChanged, this,
                   [this] { ScrollBoxResize(ScrollBox); });
  clientWatch_ = new TClientResizeWatch(ScrollBox->ClientWidget(), [this] { ScrollBoxResize(ScrollBox); });
  EndLoad();

  if (pixmora::Lang) pixmora::Lang->TranslateForm(QStringLiteral("[BrowseForm]"));
  PlaceAtRememberedPlace(*this, BrowseFormLeft, BrowseFormTop);
  ScrollBox->setMinimumWidth(168);
  TreePanel->setMinimumWidth(HelpBtn->Width() + CloseBtn->Width() + 10);
  // The panel was given its size before the handler was bound, so the handler is run once by hand
  // to place the tree and buttons.
  TreePanel->OnResize(TreePanel);

  QFileIconProvider icons;
  // Ten entries, so that tiHome, the highest index at 9, is valid; the ones not set below stay
  // empty icons.
  QList<QIcon> images(10);
  images[tiFolder] = images[tiOpenFolder] = icons.icon(QFileIconProvider::Folder);
  images[tiFixed] = icons.icon(QFileIconProvider::Drive);
  images[tiHome] = icons.icon(QFileInfo(QDir::homePath()));
  TreeView->SetImages(images);

  if (Mode == bmEffects) {
    for (const std::string& folder : CompDirList) {
      TTreeNode* node = TreeView->AddChild(nullptr, QString::fromStdString(TranslateCompName(folder)));
      node->SetImageIndex(tiFolder);
      node->SetSelectedIndex(tiOpenFolder);
    }
    Cap->SetApplicationName(QString::fromStdString(tools::Host().LangText("EffBr")));
    effects_ = std::make_unique<TCompSession>(ComponentRunner());
    // The thumbnails' calls reach nothing of the user's picture.
    effects_->Thumbnails = true;
    try {
      // One zeroed image record per open image window. If memory runs out the user is told and the
      // form still opens.
      effects_->CompImages.assign(std::size_t(tools::Host().ImageWindowCount()), PXCIMAGE{});
    } catch (const std::bad_alloc&) {
      tools::Host().LangMessageBox("NoMem", "Err", MB_ICONEXCLAMATION | MB_OK);
      tools::ReselectLastTool(false);
    }
  } else {
    BuildRoots();
    Cap->SetApplicationName(QString::fromStdString(tools::Host().LangText("ImgBr")));
    // Thumbnails load without progress.
    rasteron::GFXFile::SetProgFunc(nullptr, nullptr, nullptr);
  }

  // A first supply; ScrollBoxResize and the timer add more when the visible area needs them.
  GrowSlots(ThumbSlotCount);
  lastTick_ = GetTickCount();

  if (Mode == bmEffects) {
    const TMenuItem* item = pixmora::MainForm ? pixmora::MainForm->BrowserItem : nullptr;
    // The menu caption is passed as it is, with its leading character, which SelectPath drops.
    if (item && item->Parent()) SelectPath(item->Parent()->Caption().toStdString());
  } else {
    SelectPath(BrowsePath.empty() ? pixmora::ImageDir : BrowsePath);
  }
}

// The form's OnDestroy would come once this class is gone: the storage and
// this form's own clean-up run here.
TBrowseForm::~TBrowseForm() {
  if (OnDestroy) OnDestroy(this);
  // Cleared so that the base class, destroyed after this one, cannot run the clean-up a second
  // time.
  OnDestroy = nullptr;
  // The controls outlive this class by a little: nothing of theirs may call
  // back into it.
  QObject::disconnect(ScrollBox->verticalScrollBar(), nullptr, this, nullptr);
  static_cast<TClientResizeWatch*>(clientWatch_)->Stop();
  ScrollBox->OnResize = nullptr;
  TreeView->OnChanging = nullptr;
  TreeView->OnExpanding = nullptr;
  TreePanel->OnResize = nullptr;
  OnResize = nullptr;
  TreeScanner->OnDirectoryFound = nullptr;
  // The views belong to the form as components and go later than the Slots they are listed in.
  for (TThumbSlot& slot : Slots) slot.View->OnDblClick = nullptr;
}

void TBrowseForm::BuildRoots() {
  // No drive letters here: the file system's root and the home folder, each
  // node holding its folder; mounted volumes are reached through them.
  TTreeNode* root = TreeView->AddChild(nullptr, QStringLiteral("/"));
  root->Data = QStringLiteral("/");
  root->SetImageIndex(tiFixed);
  root->SetSelectedIndex(tiFixed);
  const std::string home = WithSlash(QDir::homePath().toStdString());
  // With "/" as the home folder a second root would only repeat the first.
  if (home != "/" && IsFolder(home)) {
    TTreeNode* node = TreeView->AddChild(nullptr, QDir::homePath());
    node->Data = QString::fromStdString(home);
    node->SetImageIndex(tiHome);
    node->SetSelectedIndex(tiHome);
  }
  // The empty child is a placeholder that lets the node be opened without scanning it now.
  // TreeViewExpanding deletes it and lists the real folders.
  for (int i = 0; i < TreeView->RootCount(); ++i)
    if (HasSubfolders(NodePath(TreeView->Root(i)))) TreeView->AddChild(TreeView->Root(i), QString());
}

void TBrowseForm::FormShow(TComponent*) {
  KeepTreeNarrow();  // the stored width is in now
  if (std::int32_t active, inactive; tools::Host().CaptionEndColours(active, inactive)) {
    Cap->SetActiveEndColor(ColorToRGB(active));
    Cap->SetInactiveEndColor(ColorToRGB(inactive));
  }
}

// Keeps the grid at its minimum width at least. With a client width of 620, a splitter of 3 and a
// grid minimum of 168, the tree may take 449. In a very narrow form the tree's own minimum wins.
void TBrowseForm::KeepTreeNarrow() {
  const int widest = ClientWidth() - Splitter1->Width() - ScrollBox->minimumWidth();
  if (TreePanel->Width() > widest) TreePanel->SetWidth(std::max(widest, TreePanel->minimumWidth()));
}

// Called through OnDestroy from the destructor, while the controls still exist. The place is
// stored first, and the timer is stopped before the slots and the list it works on are emptied.
void TBrowseForm::FormDestroy(TComponent*) {
  BrowseFormLeft = Left();
  BrowseFormTop = Top();
  ThumbTimer->SetEnabled(false);
  ThumbTimer->OnTimer = nullptr;
  ThumbCache.Close();
  for (TThumbSlot& slot : Slots) FreeSlot(slot);
  BrowserList.clear();
  if (Mode == bmEffects) {
    if (effects_) effects_->CompImages.clear();
    return;
  }
  // Undoes the constructor's SetProgFunc with null pointers, which is done in image mode only.
  pixmora::InstallProgressHooks();
  if (pixmora::OpenPlus && pixmora::OpenPlus->CustomOpenDialog1 && !BrowsePath.empty())
    pixmora::OpenPlus->CustomOpenDialog1->SetInitialDir(QString::fromStdString(BrowsePath));
}

void TBrowseForm::FormKeyDown(TComponent*, std::uint16_t& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  // A zero key marks the key as handled. Escape then takes the same way as the Close button, with
  // its modal result.
  Key = 0;
  CloseBtn->Click();
}

void TBrowseForm::HelpBtnClick(TComponent*) { Application()->HelpContext(HelpContext()); }

// --- the tree

std::string TBrowseForm::NodePath(const TTreeNode* node) { return node ? node->Data.toStdString() : std::string(); }

// Decides whether a node gets a placeholder child, so it stops at the first folder found. A folder
// that cannot be opened counts as having none.
bool TBrowseForm::HasSubfolders(const std::string& path) {
  DIR* dir = ::opendir(path.c_str());
  if (!dir) return false;
  bool found = false;
  const std::string folder = WithSlash(path);
  while (!found) {
    const dirent* entry = ::readdir(dir);
    if (!entry) break;
    // Leaves out "." and ".." and also hidden folders.
    if (entry->d_name[0] == '.') continue;
    // Links to folders are not entered by the scans either.
    struct stat st {};
    found = ::lstat((folder + entry->d_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }
  ::closedir(dir);
  return found;
}

// For effects, path is a folder's menu caption; for images, a folder on disk. In image mode the
// tree is opened level by level down to the folder, and selecting the last node reached starts the
// listing.
void TBrowseForm::SelectPath(const std::string& path) {
  if (Mode == bmEffects) {
    // Drops the caption's first character, the '&' that TreeViewChanging puts before a node's text
    // when it compares the other way round.
    const QString name = QString::fromStdString(path).mid(1);
    for (int i = 0; i < TreeView->RootCount(); ++i)
      if (TreeView->Root(i)->Text() == name) {
        TreeView->SetSelected(TreeView->Root(i));
        return;
      }
    return;
  }
  // The closing slash makes the prefix test below compare whole names: "/home/al/" is no prefix of
  // "/home/alice/".
  BrowsePath = WithSlash(path);
  // The root that holds the path: the home folder when it lies inside it.
  TTreeNode* node = TreeView->RootCount() ? TreeView->Root(0) : nullptr;
  for (int i = 1; i < TreeView->RootCount(); ++i)
    if (BrowsePath.rfind(NodePath(TreeView->Root(i)), 0) == 0) node = TreeView->Root(i);
  if (!node) return;
  // Opening a node makes TreeViewExpanding replace its placeholder with the real folders, which
  // the search by name below depends on.
  node->Expand(false);
  // With the home root "/home/al/", the path "/home/al/pics/x/" leaves "pics/x/", which the loop
  // takes apart into "pics" and "x".
  std::string rest = BrowsePath.substr(std::min(BrowsePath.size(), NodePath(node).size()));
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string name = rest.substr(0, slash);
    rest = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
    // Doubled slashes give empty names, which are passed over.
    if (name.empty()) continue;
    TTreeNode* child = nullptr;
    for (int i = 0; i < node->Count() && !child; ++i)
      if (node->Item(i)->Text() == QString::fromStdString(name)) child = node->Item(i);
    // A hidden folder is not listed, yet it can be asked for by name.
    if (!child && IsFolder(NodePath(node) + name)) {
      child = TreeView->AddChild(node, QString::fromStdString(name));
      child->Data = QString::fromStdString(NodePath(node) + name + "/");
      child->SetImageIndex(tiFolder);
      child->SetSelectedIndex(tiOpenFolder);
      if (HasSubfolders(NodePath(child))) TreeView->AddChild(child, QString());
    }
    // When a folder no longer exists, the deepest one that was found gets selected.
    if (!child) break;
    node = child;
    node->Expand(false);
  }
  TreeView->SetSelected(node);
  TreeView->scrollToItem(node);
}

// ScanPath and ScanNode tell TreeScannerDirectoryFound where its finds belong, so they are set
// before the scan starts. Deleting the children first removes the placeholder and keeps a repeated
// scan from listing folders twice.
void TBrowseForm::TreeViewExpanding(TComponent*, TTreeNode* Node, bool&) {
  if (Mode == bmEffects || !Node) return;
  ScanPath = NodePath(Node);
  ScanNode = Node;
  Node->DeleteChildren();
  TreeScanner->InitialDirectory = QString::fromStdString(ScanPath);
  TreeScanner->FileMask = QStringLiteral("*.*");
  TreeScanner->Recursive = false;
  TreeScanner->ScanTree();
}

void TBrowseForm::TreeScannerDirectoryFound(TComponent*) {
  std::string found = TreeScanner->FileFound().toStdString();
  if (!found.empty() && found.back() == '/') found.pop_back();
  // Accepts only what lies below ScanPath. With "/home/al/" being scanned, the folder itself
  // arrives here as "/home/al", which is shorter and is dropped, while "/home/al/pics" gives the
  // name "pics".
  if (found.size() <= ScanPath.size() || found.rfind(ScanPath, 0) != 0 || !ScanNode) return;
  const std::string name = found.substr(ScanPath.size());
  TTreeNode* child = TreeView->AddChild(ScanNode, QString::fromStdString(name));
  child->Data = QString::fromStdString(found + "/");
  child->SetImageIndex(tiFolder);
  child->SetSelectedIndex(tiOpenFolder);
  if (HasSubfolders(found)) TreeView->AddChild(child, QString());
}

// Each change of selection passes through here: the main form's BrowserItem or BrowsePath is set
// first, as the two list methods read them, then the old grid is cleared and the new list made.
void TBrowseForm::TreeViewChanging(TComponent*, TTreeNode* Node, bool&) {
  if (!Node) return;
  if (ScanNode && !ScanNode->Expanded() && ScanNode->HasChildren() && ScanNode != Node) {
    // Scanned again when it opens next.
    ScanNode->DeleteChildren();
    TreeView->AddChild(ScanNode, QString());
  }
  if (Mode == bmEffects) {
    if (TMenuItem* image = pixmora::MainForm ? pixmora::MainForm->Image1 : nullptr)
      for (int i = 0; i < image->Count(); ++i) {
        TMenuItem* folder = image->Items(i);
        if (folder->Caption() == QLatin1Char('&') + Node->Text() && folder->Count() > 0) {
          // The folder's first item is its "Browse" entry, whose Tag says where its components
          // begin in CompTable.
          pixmora::MainForm->BrowserItem = folder->Items(0);
          break;
        }
      }
  } else {
    // A root without children may have gained subfolders since it was last looked at; the
    // placeholder makes it possible to open it.
    if (!Node->Parent() && !Node->HasChildren() && HasSubfolders(NodePath(Node))) TreeView->AddChild(Node, QString());
    BrowsePath = NodePath(Node);
  }
  // The slots are emptied before the list because their tags index it. A tag left over would make
  // the timer take an old picture for the new list's item.
  ThumbCache.Close();
  for (TThumbSlot& slot : Slots) FreeSlot(slot);
  BrowserList.clear();
  if (Mode == bmEffects) ListEffects();
  else ListImageFiles();
}

// --- the lists

void TBrowseForm::BrowserFileFound(TComponent* Sender) {
  auto* scanner = dynamic_cast<docking::TTreeScanner*>(Sender);
  if (!scanner) return;
  const std::string path = scanner->FileFound().toStdString();
  // Files for which the image library knows no format are not listed; the scan itself lets all
  // names through.
  if (!rasteron::GFXFile::GetDefaultFormat(path)) return;
  BrowserList.push_back({path, int(BrowserList.size())});
}

// Borrows the main form's scanner when there is one, else uses the form's own. The directory
// handlers are taken off for the scan, so that folders found on the way add no nodes to the tree.
void TBrowseForm::ListImageFiles() {
  docking::TTreeScanner* scanner =
      pixmora::MainForm && pixmora::MainForm->TreeScanner ? pixmora::MainForm->TreeScanner : TreeScanner;
  scanner->InitialDirectory = QString::fromStdString(BrowsePath);
  scanner->FileMask = QStringLiteral("*.*");
  scanner->Recursive = false;
  scanner->OnDirectoryFound = nullptr;
  scanner->OnDirectoryDone = nullptr;
  scanner->OnFileFound = [this](TComponent* s) { BrowserFileFound(s); };
  scanner->ScanTree();
  scanner->OnFileFound = nullptr;
  // The form's own scanner also fills the tree and needs its directory handler back.
  if (scanner == TreeScanner) TreeScanner->OnDirectoryFound = [this](TComponent* s) { TreeScannerDirectoryFound(s); };
  ThumbCache.Open(BrowsePath, pixmora::CacheThumbs);
  // Lets the timer look for vanished files once more, for this folder.
  CacheChecked = 0;
  ScrollBoxResize(ScrollBox);
}

void TBrowseForm::ListEffects() {
  const TMenuItem* item = pixmora::MainForm ? pixmora::MainForm->BrowserItem : nullptr;
  // "Browse" and the separator come before the folder's components.
  const int count = item && item->Parent() ? item->Parent()->Count() - 2 : 0;
  for (int i = 0; i < count; ++i) {
    // The Tag is the folder's first index in CompTable. With a Tag of 12 and a menu of five items,
    // three components are listed, 12 to 14. An index outside the table is skipped; a negative one
    // turns into a huge unsigned number and fails the same test.
    const auto index = std::size_t(item->Tag() + i);
    if (index < CompTable.size()) BrowserList.push_back({CompTable[index].Path, i});
  }
  // The effect browser keeps no cache file.
  ThumbCache.Open(std::string(), false);
  CacheChecked = 0;
  ScrollBoxResize(ScrollBox);
}

// --- the grid

int TBrowseForm::Columns() const { return ThumbColumns(ScrollBox->ClientWidth()); }

// SlotOf(k) finds the slot showing item k, and SlotOf(-1) a free one; null when there is none.
TBrowseForm::TThumbSlot* TBrowseForm::SlotOf(int k) {
  for (TThumbSlot& slot : Slots)
    if (slot.View->Tag() == k) return &slot;
  return nullptr;
}

// The pool only grows. New slots start hidden and free, and are filled by the timer.
void TBrowseForm::GrowSlots(int count) {
  while (int(Slots.size()) < count) {
    TThumbSlot& slot = Slots.emplace_back();
    slot.View = new pixmora::TBuffer(this, ThumbPanel);
    slot.View->SetShowHint(true);
    slot.View->SetTag(-1);
    slot.View->SetVisible(false);
    slot.View->OnDblClick = [this](TComponent* s) { ThumbDblClick(s); };
    slot.Label = new TLabel(this, ThumbPanel);
    slot.Label->SetAutoSize(false);
    slot.Label->SetAlignment(taCenter);
    slot.Label->SetVisible(false);
  }
}

// Returns the slot to the pool. The view lets go of the picture before its pixels are freed.
void TBrowseForm::FreeSlot(TThumbSlot& slot) {
  slot.View->SetTag(-1);
  slot.View->SetVisible(false);
  slot.View->SetBuffer(nullptr);
  slot.Label->SetVisible(false);
  slot.Thumb.Free();
}

void TBrowseForm::PlaceSlot(TThumbSlot& slot, int k, int cols) {
  const QRect area = ThumbArea(k, cols);
  // A slot without a picture shows the whole empty cell.
  const QSize size = slot.Thumb.pixels ? QSize(slot.Thumb.Width(), slot.Thumb.Height()) : area.size();
  // Centres the picture in its cell: one 60 wide in a cell of 100 starts 20 from the cell's left.
  slot.View->SetBounds(area.left() + (area.width() - size.width()) / 2,
                       area.top() + (area.height() - size.height()) / 2, size.width(), size.height());
  const QPoint label = ThumbLabelPlace(k, cols);
  slot.Label->SetBounds(label.x(), label.y(), ThumbMaxWidth, ThumbLabelHeight);
}

// Runs after each new list and on each resize or scroll. It only lays out slots in use; new
// thumbnails are left to the timer.
void TBrowseForm::ScrollBoxResize(TComponent*) {
  const int cols = Columns();
  // Rounds up: 10 items in 4 columns need (10 + 3) / 4 = 3 rows. The column count must be at least
  // 1.
  const int rows = (BrowserItemCount() + cols - 1) / cols;
  const int height = rows * ThumbRowHeight + 8;
  ScrollBox->SetVertRange(height);
  ThumbPanel->SetBounds(0, -ScrollBox->VertPosition(), ScrollBox->ClientWidth(), height);
  GrowSlots(ThumbSlotsFor(ScrollBox->ClientHeight(), cols));
  for (TThumbSlot& slot : Slots)
    if (slot.View->Tag() >= 0) PlaceSlot(slot, int(slot.View->Tag()), cols);
}

// Builds at most one thumbnail per run, so that scrolling and input get their turn between two
// pictures.
void TBrowseForm::ThumbTimerTimer(TComponent*) {
  const std::uint32_t now = GetTickCount();
  // The unsigned difference stays right when the tick counter wraps.
  if (now - lastTick_ < std::uint32_t(ThumbTimerInterval)) return;
  lastTick_ = now;
  // Off while working, so that a message handled during a long build cannot start a second run.
  ThumbTimer->SetEnabled(false);
  const int cols = Columns();
  const int position = ScrollBox->VertPosition();
  // The division comes first and gives whole rows. With 4 columns and rows 2 to 4 in view, first
  // is 8 and last is 4 * 4 + 3 = 19.
  const int first = position / ThumbRowHeight * cols;
  const int last = (position + ScrollBox->ClientHeight()) / ThumbRowHeight * cols + cols - 1;
  GrowSlots(ThumbSlotsFor(ScrollBox->ClientHeight(), cols));
  // Slots scrolled out of view go back to the pool before the search for free ones below.
  for (TThumbSlot& slot : Slots)
    if (slot.View->Tag() >= 0 && (slot.View->Tag() < first || slot.View->Tag() > last)) FreeSlot(slot);

  bool built = false;
  // Indices past the list's end are skipped, so that a list ending within
  // the visible rows still gets its cache checked.
  const int end = std::min(last, BrowserItemCount() - 1);
  for (int k = first; k <= end && !built; ++k) {
    if (SlotOf(k)) continue;
    TThumbSlot* slot = SlotOf(-1);
    if (!slot) continue;
    QString caption, hint;
    BuildThumbnail(slot->Thumb, BrowserList[std::size_t(k)], caption, hint);
    PlaceSlot(*slot, k, cols);
    slot->View->SetBuffer(slot->Thumb.pixels ? &slot->Thumb : nullptr);
    slot->View->SetHint(hint);
    // Set even when no picture came out, so that an item that failed counts as shown and is not
    // built again on each run.
    slot->View->SetTag(k);
    slot->View->SetVisible(true);
    slot->Label->SetCaption(caption);
    slot->Label->SetVisible(true);
    built = true;
  }
  // Reached once nothing visible is left to build, and done once per list, so that the clean-up
  // does not hold up the thumbnails.
  if (!built && !CacheChecked) {
    ThumbCache.DropVanished();
    CacheChecked = 1;
  }
  ThumbTimer->SetEnabled(true);
}

void TBrowseForm::ThumbDblClick(TComponent* Sender) {
  auto* view = dynamic_cast<TControl*>(Sender);
  if (!view) return;
  const auto k = std::size_t(view->Tag());
  // Also turns away a free slot, as its tag of -1 becomes the largest unsigned number.
  if (k >= BrowserList.size()) return;
  const TBrowseItem& item = BrowserList[k];
  if (Mode == bmEffects) {
    for (int i = 0; i < CompCount; ++i)
      if (CompTable[std::size_t(i)].Path == item.Name) {
        ChosenComponent = i;
        // Puts the component tool in the place of the suspended one, so the caller's ResumeTool
        // has it to go on with. ChosenComponent tells which component it is.
        tools::Context().SuspendedTool = &component_tool;
        break;
      }
  } else {
    pixmora::LoadImageFile(nullptr, item.Name, 0, false);
  }
  // Ends ShowModal. It comes after the loading because item refers into BrowserList, which is
  // emptied when the form is destroyed.
  SetModalResult(mrOk);
}

}  // namespace filters

#include "moc_browse_form.cpp"
