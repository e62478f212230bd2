/*
 * Builds a list box on Qt's QListWidget, whose items hold the texts and attached objects. The
 * string collection forwards reads and edits to the view and, after an item is added or removed,
 * has the list box update the widest item width, which becomes the horizontal scroll range.
 * Painting and sizing run the other way: the view asks the delegate, which calls back into the
 * list box, where event handlers can take over. Setters that change item sizes must trigger a new
 * layout, because the view works from the delegate's size hints. Mouse presses are filtered so
 * that automatic dragging and selection don't disturb each other.
 */
#include "components/kit/kit_listbox.h"

#include <algorithm>

#include <QFocusEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextOption>

#include "platform/canvas.h"
#include "platform/colors.h"
#include "platform/exceptions.h"
#include "platform/screen.h"
#include "platform/winmsg.h"

using namespace platform;

namespace kit {

namespace {

// Every item is drawn and measured by its list box.
class ItemDelegate : public QStyledItemDelegate {
public:
  explicit ItemDelegate(TKitCustomListBox* box) : QStyledItemDelegate(box), box_(box) {}
  // HasFocus alone doesn't give the focus state; the list box itself must have the focus too. The
  // save and restore pair keeps the font, pen and brush set by PaintItem from leaking into the
  // next item.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    TOwnerDrawState state = 0;
    if (option.state & QStyle::State_Selected) state |= odSelected;
    if ((option.state & QStyle::State_HasFocus) && box_->hasFocus()) state |= odFocused;
    painter->save();
    box_->PaintItem(*painter, index.row(), option.rect, state);
    painter->restore();
  }
  // The qualified call skips overrides and yields the stored item height, which a measure handler
  // may change in the variable style. The standard style asks the virtual GetItemHeight instead.
  // The width is 0 without AutoScroll, so items then ask for no horizontal range.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
    int h = box_->TKitCustomListBox::GetItemHeight();
    if (box_->Style() == lbOwnerDrawVariable && box_->OnMeasureItem) box_->OnMeasureItem(box_, index.row(), h);
    else if (box_->Style() == lbStandard) h = box_->GetItemHeight();
    const int w = box_->AutoScroll() ? box_->HorizontalExtent() : 0;
    return QSize(w, h);
  }

private:
  TKitCustomListBox* box_;
};

[[noreturn]] void ListIndexError(int Index) {
  throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

}  // namespace

int TKitListBoxStrings::Count() const { return listBox_->count(); }

QString TKitListBoxStrings::Get(int Index) const {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  return listBox_->item(Index)->text();
}

void TKitListBoxStrings::Put(int Index, const QString& S) {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  listBox_->item(Index)->setText(S);
  // The old text may have been the widest, so comparing the new one with the maximum isn't enough;
  // all items are measured again.
  listBox_->RecomputeExtent();
}

void* TKitListBoxStrings::GetObject(int Index) const {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  // The pointer travels as an integer in the item's data; an item that never had an object reads
  // back as null.
  return reinterpret_cast<void*>(listBox_->item(Index)->data(ObjectRole).value<quintptr>());
}

void TKitListBoxStrings::PutObject(int Index, void* AObject) {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  listBox_->item(Index)->setData(ObjectRole, QVariant::fromValue(reinterpret_cast<quintptr>(AObject)));
}

int TKitListBoxStrings::Add(const QString& S) {
  auto* item = new QListWidgetItem(S);
  listBox_->addItem(item);
  // A sorted list puts the item in its sorted place rather than at the end, so the row is looked
  // up after adding.
  const int index = listBox_->row(item);
  listBox_->ItemAdded(index);
  return index;
}

void TKitListBoxStrings::Insert(int Index, const QString& S) {
  // Index may equal Count, which appends.
  if (Index < 0 || Index > Count()) IndexError(Index);
  listBox_->insertItem(Index, S);
  listBox_->ItemAdded(Index);
}

void TKitListBoxStrings::Delete(int Index) {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  // Must be measured before the item is taken out, because ItemRemoved compares this width with
  // the widest one and the text is gone by then.
  const int width = listBox_->GetItemWidth(Index);
  // takeItem hands ownership to the caller, so the item has to be deleted here.
  delete listBox_->takeItem(Index);
  listBox_->ItemRemoved(width);
}

void TKitListBoxStrings::Clear() { listBox_->ResetContent(); }

void TKitListBoxStrings::SetUpdateState(bool Updating) {
  listBox_->setUpdatesEnabled(!Updating);
  if (!Updating) listBox_->viewport()->update();
}

TKitCustomListBox::TKitCustomListBox(TComponent* AOwner, QWidget* AParent)
    : QListWidget(AParent), TControl(this, AOwner) {
  resize(121, 97);
  SetTabStop(true);
  InitColor(clWindow, false);
  SetClickOnMouseUp(false);
  setItemDelegate(new ItemDelegate(this));
  setUniformItemSizes(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  WatchInnerWidget(viewport());
  ApplySelectionMode();
  // Created directly, since a virtual call from a constructor wouldn't reach a derived class's
  // CreateItemList. InitItems can replace the collection afterwards.
  items_ = std::make_unique<TKitListBoxStrings>(this);
  // Click follows the current row, not the mouse button: arrow keys and SetItemIndex raise it as
  // well when they change the row.
  connect(this, &QListWidget::currentRowChanged, this, [this] { Guarded(this, [this] { Click(); }); });
  connect(this, &QListWidget::itemDoubleClicked, this, [this] { Guarded(this, [this] { DblClick(); }); });
}

TKitCustomListBox::~TKitCustomListBox() = default;

std::unique_ptr<TStrings> TKitCustomListBox::CreateItemList() { return std::make_unique<TKitListBoxStrings>(this); }

void TKitCustomListBox::SetItems(const TStrings& Value) { items_->Assign(Value); }

void TKitCustomListBox::SetItemIndex(int Value) {
  if (Value != currentRow()) setCurrentRow(Value);
}

// Falls back to 0 when no item lies at the top left corner, as in an empty list, so loops starting
// here never begin at a negative index.
int TKitCustomListBox::TopIndex() const {
  const QModelIndex i = indexAt(QPoint(1, 1));
  return i.isValid() ? i.row() : 0;
}

void TKitCustomListBox::SetTopIndex(int Value) {
  if (Value == TopIndex() || Value < 0 || Value >= count()) return;
  scrollToItem(item(Value), QAbstractItemView::PositionAtTop);
}

bool TKitCustomListBox::Selected(int Index) const {
  if (Index < 0 || Index >= count()) ListIndexError(Index);
  return item(Index)->isSelected();
}

// With single selection, selecting means moving the current row, which also raises Click.
// Deselecting an item that isn't current changes nothing.
void TKitCustomListBox::SetSelected(int Index, bool Value) {
  if (Index < 0 || Index >= count()) ListIndexError(Index);
  if (multiSelect_) item(Index)->setSelected(Value);
  else if (Value) setCurrentRow(Index);
  else if (currentRow() == Index) setCurrentRow(-1);
}

QRect TKitCustomListBox::ItemRect(int Index) const {
  const int n = count();
  if (Index >= 0 && Index < n) return visualItemRect(item(Index));
  // The index just past the end gives the slot below the last item: with the last one at y 32 and
  // 16 high, the result starts at y 48. An empty list has no such slot and gets an empty
  // rectangle.
  if (Index == n && n > 0) {
    const QRect last = visualItemRect(item(n - 1));
    return last.translated(0, last.height());
  }
  return QRect();
}

int TKitCustomListBox::ItemAtPos(QPoint Pos, bool Existing) const {
  if (!viewport()->rect().contains(Pos)) return -1;
  for (int i = TopIndex(); i < count(); ++i)
    if (ItemRect(i).contains(Pos)) return i;
  return Existing ? -1 : count();
}

// ExtendedSelect has an effect only together with MultiSelect; without that the mode stays single.
void TKitCustomListBox::ApplySelectionMode() {
  setSelectionMode(!multiSelect_     ? QAbstractItemView::SingleSelection
                   : extendedSelect_ ? QAbstractItemView::ExtendedSelection
                                     : QAbstractItemView::MultiSelection);
}

void TKitCustomListBox::ApplyColumns() {
  setFlow(columns_ > 0 ? QListView::TopToBottom : QListView::TopToBottom);
  setWrapping(columns_ > 0);
  // The column width is the control's width less 2, divided by the columns and rounded up: 121
  // wide with 3 columns gives (121 + 3 - 3) / 3 = 40.
  if (columns_ > 0) setGridSize(QSize((width() + columns_ - 3) / columns_, 0));
  else setGridSize(QSize());
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The column count decides whether AutoScroll() holds, so the widest width is either dropped to
  // 0 or measured anew here.
  RecomputeExtent();
}

void TKitCustomListBox::SetIntegralHeight(bool Value) {
  if (Value == integralHeight_) return;
  integralHeight_ = Value;
  // Setting the bounds again sends the present height through IntegralBoundsHeight. Switching the
  // property off keeps the height already cut.
  SetBounds(Left(), Top(), Width(), Height());
}

// Cuts the height to the frame, a visible horizontal scroll bar and whole rows. With a frame of 1,
// no bar and rows of 16, a height of 97 gives (97 - 2) / 16 = 5 rows and 2 + 80 = 82. A height too
// small for one row is left alone.
int TKitCustomListBox::IntegralBoundsHeight(int AHeight) const {
  if (!integralHeight_ || style_ == lbOwnerDrawVariable) return AHeight;
  const int itemH = GetItemHeight();
  if (itemH <= 0) return AHeight;
  int chrome = 2 * frameWidth();
  if (horizontalScrollBar()->isVisible()) chrome += horizontalScrollBar()->height();
  const int rows = (AHeight - chrome) / itemH;
  return rows > 0 ? chrome + rows * itemH : AHeight;
}

void TKitCustomListBox::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TControl::SetBounds(ALeft, ATop, AWidth, IntegralBoundsHeight(AHeight));
}

void TKitCustomListBox::SetColumns(int Value) {
  if (Value == columns_) return;
  columns_ = Value;
  ApplyColumns();
}

void TKitCustomListBox::SetMultiSelect(bool Value) {
  if (Value == multiSelect_) return;
  multiSelect_ = Value;
  ApplySelectionMode();
}

void TKitCustomListBox::SetExtendedSelect(bool Value) {
  if (Value == extendedSelect_) return;
  extendedSelect_ = Value;
  ApplySelectionMode();
}

// The items stay where they are, so every text, object and item flag
// survives; only the order changes.
void TKitCustomListBox::SetSorted(bool Value) {
  if (Value == sorted_) return;
  sorted_ = Value;
  // Besides ordering the present items, this makes the view place later additions in order.
  // Switching it off leaves the current order.
  setSortingEnabled(Value);
  if (Value) sortItems();
}

void TKitCustomListBox::SetStyle(TListBoxStyle Value) {
  if (Value == style_) return;
  style_ = Value;
  doItemsLayout();
}

void TKitCustomListBox::SetItemHeight(int Value) {
  if (Value <= 0 || Value == itemHeight_) return;
  itemHeight_ = Value;
  doItemsLayout();
}

void TKitCustomListBox::SetAutoScroll(bool Value) {
  if (Value == AutoScroll()) return;
  autoScroll_ = Value;
  horizontalScrollBar()->setValue(0);
  RecomputeExtent();
}

void TKitCustomListBox::SetGraySelection(bool Value) {
  graySelection_ = Value;
  // The grey colours are used only without the focus, so a focused list needs no repaint.
  if (!hasFocus()) viewport()->update();
}

void TKitCustomListBox::SetOnDrawItem(TDrawItemEvent Value) {
  onDrawItem_ = std::move(Value);
  horizontalScrollBar()->setValue(0);
  // GetItemWidth uses the width event only while a draw handler is set, so changing the handler
  // can change every width.
  RecomputeExtent();
}

void TKitCustomListBox::SetOnGetItemWidth(TGetItemWidthEvent Value) {
  onGetItemWidth_ = std::move(Value);
  horizontalScrollBar()->setValue(0);
  RecomputeExtent();
}

// The width event counts only in an owner-drawn style with a draw handler as well; if it sets
// nothing, the width is 0. Otherwise the text is measured with an extra x, leaving room beyond the
// text, which DrawItemText insets by 2 pixels on each side.
int TKitCustomListBox::GetItemWidth(int Index) {
  if (style_ != lbStandard && onGetItemWidth_ && onDrawItem_) {
    int w = 0;
    onGetItemWidth_(this, Index, w);
    return w;
  }
  const QFontMetrics fm(Font()->ToQFont());
  const QString text = items_->Get(Index) + u'x';
  if (const int stop = TabStopPixels(fm); stop > 0) {
    int x = 0;
    // A tab moves to the next stop, even when already on one: with stops every 24 pixels, x = 30
    // goes to 48, and x = 24 also goes to 48.
    for (const QChar c : text) x = c == u'\t' ? (x / stop + 1) * stop : x + fm.horizontalAdvance(c);
    return x;
  }
  return fm.horizontalAdvance(text);
}

void TKitCustomListBox::ItemAdded(int Index) {
  if (!AutoScroll()) return;
  // An addition can only raise the maximum, so measuring the new item is enough. The layout is
  // still redone, because each item's size hint carries the widest width.
  widest_ = std::max(widest_, GetItemWidth(Index));
  doItemsLayout();
}

// Call this after the item is gone, since the rescan covers the remaining ones. Losing an item as
// wide as the widest scrolls back to the left, even if another of equal width remains.
void TKitCustomListBox::ItemRemoved(int Width) {
  if (!AutoScroll()) return;
  if (Width >= widest_) horizontalScrollBar()->setValue(0);
  RecomputeExtent();
}

void TKitCustomListBox::ResetContent() {
  if (AutoScroll()) {
    widest_ = 0;
    horizontalScrollBar()->setValue(0);
  }
  QListWidget::clear();
}

// Measures every item, so its cost grows with the list. The layout is redone even without
// AutoScroll, which callers changing other item sizes rely on.
void TKitCustomListBox::RecomputeExtent() {
  widest_ = 0;
  if (AutoScroll())
    for (int i = 0; i < count(); ++i) widest_ = std::max(widest_, GetItemWidth(i));
  doItemsLayout();
}

void TKitCustomListBox::FontChanged() {
  TControl::FontChanged();
  RecomputeExtent();
}

void TKitCustomListBox::focusInEvent(QFocusEvent* event) {
  QListWidget::focusInEvent(event);
  // Focus decides between highlight and grey colours for all selected items, so the whole viewport
  // is repainted, not just the current item.
  viewport()->update();
}

void TKitCustomListBox::focusOutEvent(QFocusEvent* event) {
  QListWidget::focusOutEvent(event);
  viewport()->update();
}

// Hands the colours over in the painter's pen and brush; DrawItemText fills the background with
// that brush. A negative index paints background only.
void TKitCustomListBox::PaintItem(QPainter& Painter, int Index, const QRect& Rect, TOwnerDrawState state) {
  QColor back = ColorToQColor(Color()), fore = ColorToQColor(Font()->Color());
  if (state & odSelected) {
    if (!graySelection_ || hasFocus()) {
      back = ColorToQColor(clHighlight);
      fore = ColorToQColor(clHighlightText);
    } else {
      back = ColorToQColor(clBtnFace);
      // Text in the button face colour would vanish on the grey selection, so it switches to the
      // button text colour.
      if (ColorToRGB(Font()->Color()) == ColorToRGB(clBtnFace)) fore = ColorToQColor(clBtnText);
    }
  }
  Painter.setFont(Font()->ToQFont());
  Painter.setPen(fore);
  Painter.setBrush(back);
  if (Index < 0) Painter.fillRect(Rect, back);
  else DrawItem(Painter, Index, Rect, state);
  // Drawn after the item so that the item's own background doesn't cover it.
  if (state & odFocused) {
    TCanvas canvas;
    canvas.SetPainter(&Painter);
    canvas.DrawFocusRect(Rect);
  }
}

int TKitCustomListBox::TabStopPixels(const QFontMetrics& Metrics) const {
  // TabWidth counts quarters of the width of a 0: with a digit 7 pixels wide, a TabWidth of 16
  // gives stops every 28 pixels.
  return tabWidth_ > 0 ? qRound(Metrics.horizontalAdvance(u'0') * tabWidth_ * 0.25) : 0;
}

void TKitCustomListBox::DrawItemText(QPainter& Painter, int Index, const QRect& Rect) {
  Painter.fillRect(Rect, Painter.brush());
  if (Index >= count()) return;
  const QFontMetrics fm(Painter.font());
  // Centres the line: in a row from 16 to 31 with a 13 pixel font, (16 + 31 + 1 - 13) / 2 = 17.
  // Text taller than the row starts at the row's top instead of above it.
  const int top = std::max(Rect.top(), (Rect.top() + Rect.bottom() + 1 - fm.height()) / 2);
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  const QRect r(Rect.left() + 2, top, Rect.width() - 4, fm.height());
  QTextOption option((rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
  option.setWrapMode(QTextOption::NoWrap);
  // Tabs stop every tab stop with TabWidth; without it the text goes out as
  // it stands.
  if (const int stop = TabStopPixels(fm); stop > 0) option.setTabStopDistance(stop);
  QString text = item(Index)->text();
  // With TabWidth 0 each tab is drawn as a single space.
  if (tabWidth_ == 0) text.replace(u'\t', u' ');
  Painter.drawText(QRectF(r), text, option);
}

void TKitCustomListBox::PaintTo(QPainter& Painter) {
  Painter.save();
  Painter.setFont(Font()->ToQFont());
  int y = 0;
  for (int i = TopIndex(); i < count() && y < Height(); ++i) {
    int h = GetItemHeight();
    MeasureItem(i, h);
    const QRect r(0, y, Width(), h);
    // Pen and brush are set again for each item, because a draw call may have changed them.
    Painter.setPen(ColorToQColor(Font()->Color()));
    Painter.setBrush(ColorToQColor(Color()));
    DrawItem(Painter, i, r, 0);
    y += h;
  }
  Painter.restore();
}

void TKitCustomListBox::Dispatch(TMessage& Message) {
  // WParam must hold a pointer to a live QPainter; a WM_PAINT with 0 there goes on to the base.
  if (Message.Msg == WM_PAINT && Message.WParam) {
    PaintTo(*reinterpret_cast<QPainter*>(Message.WParam));
    return;
  }
  TControl::Dispatch(Message);
}

// With automatic dragging, a left press on an already selected item of a multiple selection starts
// the drag without reaching the view, which would otherwise change the selection. Shift without
// Ctrl is excepted, so it can still extend a range.
void TKitCustomListBox::mousePressEvent(QMouseEvent* event) {
  if (DragMode() != dmAutomatic || event->button() != Qt::LeftButton || Dragging()) {
    QListWidget::mousePressEvent(event);
    return;
  }
  const bool shift = event->modifiers() & Qt::ShiftModifier, ctrl = event->modifiers() & Qt::ControlModifier;
  if (multiSelect_ && (!shift || ctrl)) {
    const int i = ItemAtPos(event->position().toPoint(), true);
    if (i >= 0 && item(i)->isSelected()) {
      // Dragging a selection leaves it as it is.
      Guarded(this, [this] { BeginDrag(false); });
      return;
    }
  }
  QListWidget::mousePressEvent(event);
  // The view has selected the pressed item by now, so the drag carries the new selection. Ctrl or
  // Shift in a multiple selection only adjusts it and starts no drag.
  if (!(multiSelect_ && (ctrl || shift))) Guarded(this, [this] { BeginDrag(false); });
}

void TKitCustomListBox::DoEndDrag(TComponent* Target, int X, int Y) {
  // No target means the drag ended without a drop; the view's mouse state is settled before the
  // base handles the end.
  if (!Target) DragCanceled();
  TControl::DoEndDrag(Target, X, Y);
}

void TKitCustomListBox::DragCanceled() {
  const QPoint p = viewport()->mapFromGlobal(GetCursorPos());
  const QPoint g = viewport()->mapToGlobal(p);
  QMouseEvent press(QEvent::MouseButtonPress, p, g, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, p, g, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  // Calls the QListWidget handlers directly, because this class's own mousePressEvent could start
  // another drag.
  QListWidget::mousePressEvent(&press);
  QListWidget::mouseReleaseEvent(&release);
}

void TKitCustomListBox::DrawItem(QPainter& Painter, int Index, const QRect& Rect, TOwnerDrawState state) {
  // A handler replaces DrawItemText entirely, including its background fill.
  if (onDrawItem_) onDrawItem_(this, Index, Rect, state);
  else DrawItemText(Painter, Index, Rect);
}

void TKitCustomListBox::MeasureItem(int Index, int& Height) {
  // Height arrives holding the default, so a handler that leaves it untouched keeps that height.
  if (OnMeasureItem) OnMeasureItem(this, Index, Height);
}

}  // namespace kit

#include "moc_kit_listbox.cpp"
