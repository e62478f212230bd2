// The kit's list box: items kept by the view, a horizontal range that
// follows the widest item, a grey selection without the focus, and items
// drawn and measured by the list box or its events.
#pragma once

#include <functional>
#include <memory>

#include <QListWidget>

#include "platform/controls.h"
#include "platform/strings.h"

namespace kit {

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };
enum TOwnerDrawStateFlag { odSelected = 1, odFocused = 2, odDisabled = 4 };
using TOwnerDrawState = unsigned;

class TKitCustomListBox;

using TGetItemWidthEvent = std::function<void(platform::TComponent* Control, int Index, int& Width)>;
using TDrawItemEvent =
    std::function<void(platform::TComponent* Control, int Index, const QRect& Rect, TOwnerDrawState State)>;
using TMeasureItemEvent = std::function<void(platform::TComponent* Control, int Index, int& Height)>;

// Item roles of the view: the object, and the check list box's record.
enum : int { ObjectRole = Qt::UserRole + 1, StateRole, EnabledRole };

// The item collection, working through the list box's view.
class TKitListBoxStrings : public platform::TStrings {
public:
  explicit TKitListBoxStrings(TKitCustomListBox* ListBox) : listBox_(ListBox) {}
  TKitCustomListBox* ListBox() const { return listBox_; }
  int Count() const override;
  QString Get(int Index) const override;
  void Put(int Index, const QString& S) override;
  // Reads back any value, -1 included; only an index out of range raises.
  void* GetObject(int Index) const override;
  void PutObject(int Index, void* AObject) override;
  int Add(const QString& S) override;
  void Insert(int Index, const QString& S) override;
  void Delete(int Index) override;
  void Clear() override;

protected:
  void SetUpdateState(bool Updating) override;
  TKitCustomListBox* listBox_;
};

class TKitCustomListBox : public QListWidget, public platform::TControl {
  Q_OBJECT
public:
  explicit TKitCustomListBox(platform::TComponent* AOwner, QWidget* AParent = nullptr);
  ~TKitCustomListBox() override;

  platform::TStrings* Items() const { return items_.get(); }
  virtual void SetItems(const platform::TStrings& Value);
  void Clear() { items_->Clear(); }

  int ItemIndex() const { return currentRow(); }
  void SetItemIndex(int Value);
  int TopIndex() const;
  void SetTopIndex(int Value);
  int SelCount() const { return int(selectedItems().size()); }
  bool Selected(int Index) const;
  void SetSelected(int Index, bool Value);
  // The item at a point of the client area: -1 outside it; below the last
  // item -1 with Existing, else the item count.
  int ItemAtPos(QPoint Pos, bool Existing) const;
  QRect ItemRect(int Index) const;

  int Columns() const { return columns_; }
  void SetColumns(int Value);
  bool MultiSelect() const { return multiSelect_; }
  void SetMultiSelect(bool Value);
  bool ExtendedSelect() const { return extendedSelect_; }
  void SetExtendedSelect(bool Value);
  bool Sorted() const { return sorted_; }
  void SetSorted(bool Value);
  TListBoxStyle Style() const { return style_; }
  void SetStyle(TListBoxStyle Value);
  virtual int GetItemHeight() const { return itemHeight_; }
  void SetItemHeight(int Value);
  int TabWidth() const { return tabWidth_; }
  void SetTabWidth(int Value) { tabWidth_ = std::max(0, Value); }
  // With IntegralHeight the client height is cut to whole items (not with
  // variable item heights).
  bool IntegralHeight() const { return integralHeight_; }
  void SetIntegralHeight(bool Value);
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  // The stored flag, and only while there are no columns.
  bool AutoScroll() const { return autoScroll_ && columns_ == 0; }
  void SetAutoScroll(bool Value);
  bool GraySelection() const { return graySelection_; }
  void SetGraySelection(bool Value);
  // The horizontal scroll range in pixels.
  int HorizontalExtent() const { return AutoScroll() ? widest_ : 0; }
  virtual int GetItemWidth(int Index);
  void SetOnDrawItem(TDrawItemEvent Value);
  void SetOnGetItemWidth(TGetItemWidthEvent Value);
  const TDrawItemEvent& OnDrawItem() const { return onDrawItem_; }

  TMeasureItemEvent OnMeasureItem;

  // Called by the delegate: draws an item on the painter.
  void PaintItem(QPainter& Painter, int Index, const QRect& Rect, TOwnerDrawState State);
  // The item collection tells of added and removed items.
  void ItemAdded(int Index);
  void ItemRemoved(int Width);
  void ResetContent();
  void RecomputeExtent();
  // Draws the list on another device: from the top item down, each item
  // measured and drawn unselected over the whole entry, until the control's
  // height is filled or the items end.
  void PaintTo(QPainter& Painter);
  // A drag that ended without a drop: the list takes a left press and release
  // at the cursor, so that it leaves its mouse tracking.
  virtual void DragCanceled();

protected:
  virtual std::unique_ptr<platform::TStrings> CreateItemList();
  virtual void DrawItem(QPainter& Painter, int Index, const QRect& Rect, TOwnerDrawState State);
  virtual void MeasureItem(int Index, int& Height);
  void FontChanged() override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  // WM_PAINT with a QPainter* in WParam paints on that device (PaintTo).
  void Dispatch(platform::TMessage& Message) override;
  // The list's own drag rules replace the automatic start on every press.
  void BeginAutoDrag() override {}
  void mousePressEvent(QMouseEvent* event) override;
  void DoEndDrag(platform::TComponent* Target, int X, int Y) override;
  // The tab stop in pixels for TabWidth; 0 without tab stops.
  int TabStopPixels(const QFontMetrics& Metrics) const;
  void InitItems() { items_ = CreateItemList(); }
  QRect TextArea(const QRect& Rect) const;
  // Drawing the text of an item the base's way.
  void DrawItemText(QPainter& Painter, int Index, const QRect& Rect);

  std::unique_ptr<platform::TStrings> items_;
  TDrawItemEvent onDrawItem_;
  TGetItemWidthEvent onGetItemWidth_;

private:
  void ApplySelectionMode();
  void ApplyColumns();
  int IntegralBoundsHeight(int AHeight) const;

  int columns_ = 0;
  int itemHeight_ = 16;
  TListBoxStyle style_ = lbStandard;
  bool integralHeight_ = false;
  bool multiSelect_ = false;
  bool sorted_ = false;
  bool extendedSelect_ = true;
  int tabWidth_ = 0;
  bool autoScroll_ = false;
  bool graySelection_ = false;
  int widest_ = 0;
};

}  // namespace kit
