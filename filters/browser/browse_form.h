// TBrowseForm: the modal thumbnail browser. In image mode (File > Browse) a
// tree of folders and, for the selected one, the thumbnails of its image
// files, kept in the folder's "browser.px" while "CacheThumbs" is on; a
// double-click opens the image. In effect mode (a component folder's
// "Browse") the component folders and, for the selected one, the current
// image run through each of its components; a double-click starts that
// component. Thumbnails are built one per tick of a 40 ms timer, only for
// the visible rows, in slots for every visible cell and one row more (at
// least 60; their number grows with the window, never shrinks).
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/document/udbuffer.h"
#include "filters/browser/thumb_cache.h"
#include "platform/forms.h"

namespace docking {
class TCaptionPainter;
class TTreeScanner;
}  // namespace docking
namespace kit {
class TFormStorage;
}
namespace platform {
class TButton;
class TLabel;
class TPanel;
class TScrollBox;
class TSplitter;
class TTimer;
class TTreeNode;
class TTreeView;
}  // namespace platform
namespace pixmora {
class TBuffer;
}

namespace filters {

class TCompSession;

// The main window's BrowserEffectMode.
enum TBrowserMode { bmImages = 0, bmEffects = 1 };

// One listed item: the image file's full path or the component's file.
struct TBrowseItem {
  std::string Name;
  int Index = 0;
};

// What the browser remembers for the run: the image browser's last folder
// (empty: start in "ImageDir") and its place (left -1: centred).
extern std::string BrowsePath;
extern int BrowseFormLeft, BrowseFormTop;

// The grid: columns of 135 and rows of 118 pixels, a 120 x 90 area for each
// picture at (4, 4) of its cell and its caption at (4, 100), 120 x 18.
constexpr int ThumbColumnWidth = 135;
constexpr int ThumbRowHeight = 118;
constexpr int ThumbCellMargin = 4;
constexpr int ThumbLabelTop = 100;
constexpr int ThumbLabelHeight = 18;
// The fewest slots; a larger window gets more (ThumbSlotsFor).
constexpr int ThumbSlotCount = 60;
constexpr int ThumbTimerInterval = 40;

// The number of columns for a client width (at least 1).
int ThumbColumns(int clientWidth);
// The slots a view of that client height needs: every cell of the rows it
// can show at once (a part row at the top and the bottom) and one row more,
// at least ThumbSlotCount.
int ThumbSlotsFor(int clientHeight, int cols);
// Item k's 120 x 90 area and its label's place for cols columns.
QRect ThumbArea(int k, int cols);
QPoint ThumbLabelPlace(int k, int cols);
// A thumbnail's size for an image: the image scaled to fit 120 x 90, never
// below 1 x 1.
QSize ThumbSize(int width, int height);

class TBrowseForm : public platform::TForm {
  Q_OBJECT
public:
  static constexpr int ImageHelpContext = 1130;
  static constexpr int EffectHelpContext = 1320;

  // Reads the main window's BrowserEffectMode (and in effect mode its
  // BrowserItem).
  explicit TBrowseForm(platform::TComponent* AOwner);
  ~TBrowseForm() override;

  platform::TPanel* TreePanel = nullptr;
  platform::TTreeView* TreeView = nullptr;
  platform::TButton* HelpBtn = nullptr;
  platform::TButton* CloseBtn = nullptr;
  platform::TSplitter* Splitter1 = nullptr;
  platform::TScrollBox* ScrollBox = nullptr;
  platform::TPanel* ThumbPanel = nullptr;
  docking::TCaptionPainter* Cap = nullptr;
  docking::TTreeScanner* TreeScanner = nullptr;
  platform::TTimer* ThumbTimer = nullptr;
  kit::TFormStorage* FormStorage1 = nullptr;

  // The node being expanded and its folder; the cache's entries have been
  // compared with the folder's files.
  platform::TTreeNode* ScanNode = nullptr;
  std::string ScanPath;
  std::uint8_t CacheChecked = 0;

  struct TThumbSlot {
    platform::TLabel* Label = nullptr;
    pixmora::TBuffer* View = nullptr;
    pixmora::UDBuffer Thumb;
  };
  // Stable in place as they are added.
  std::deque<TThumbSlot> Slots;
  std::vector<TBrowseItem> BrowserList;
  TThumbCache ThumbCache;
  const int Mode;
  // Thumbnails built from the image files since the form opened (the cache
  // spares the others).
  int ImagesLoaded = 0;

  void FormShow(platform::TComponent* Sender);
  void FormDestroy(platform::TComponent* Sender);
  // Escape clicks Close.
  void FormKeyDown(platform::TComponent* Sender, std::uint16_t& Key, platform::TShiftState Shift);
  void HelpBtnClick(platform::TComponent* Sender);
  void TreeViewExpanding(platform::TComponent* Sender, platform::TTreeNode* Node, bool& AllowExpansion);
  void TreeViewChanging(platform::TComponent* Sender, platform::TTreeNode* Node, bool& AllowChange);
  void TreeScannerDirectoryFound(platform::TComponent* Sender);
  void BrowserFileFound(platform::TComponent* Sender);
  // One thumbnail per tick of the platform's tick source, 40 ms apart.
  void ThumbTimerTimer(platform::TComponent* Sender);
  void ScrollBoxResize(platform::TComponent* Sender);
  // The tree stays narrower than the window less the thumbnails' least
  // width, whatever width was stored for it.
  void KeepTreeNarrow();
  void ThumbDblClick(platform::TComponent* Sender);

  // Image mode: a "/" path, selected through the tree from "/" or the home
  // folder; effect mode: a folder item's caption ("&" and the name).
  void SelectPath(const std::string& path);
  // Whether the folder has a sub-folder whose name does not begin with ".".
  static bool HasSubfolders(const std::string& path);
  // The node's folder, ending in "/".
  static std::string NodePath(const platform::TTreeNode* node);
  void ListImageFiles();
  void ListEffects();
  // 0, or the loader's result when no thumbnail came of it (the slot's
  // buffer then holds no pixels) or when the file was read only in part
  // (its thumbnail shows that part, the hint says so, and it is not cached).
  int BuildThumbnail(pixmora::UDBuffer& slotBuffer, const TBrowseItem& item, QString& caption, QString& hint);

  int BrowserItemCount() const { return int(BrowserList.size()); }
  int Columns() const;
  // The slot whose view shows item k, or null.
  TThumbSlot* SlotOf(int k);

private:
  int BuildImageThumbnail(pixmora::UDBuffer& slotBuffer, const TBrowseItem& item, QString& caption, QString& hint);
  int BuildEffectThumbnail(pixmora::UDBuffer& slotBuffer, const TBrowseItem& item, QString& caption, QString& hint);
  void FreeSlot(TThumbSlot& slot);
  void PlaceSlot(TThumbSlot& slot, int k, int cols);
  // Adds free slots until there are count.
  void GrowSlots(int count);
  void BuildRoots();

  std::uint32_t lastTick_ = 0;
  // Follows the size of the scroll box's client area.
  QObject* clientWatch_ = nullptr;
  // Effect mode: the session each thumbnail's component runs in, with the
  // image table for the browser's life.
  std::unique_ptr<TCompSession> effects_;
};

}  // namespace filters
