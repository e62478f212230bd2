/*
 * Keeps a list box's horizontal scroll range equal to its widest text. Signals from the model
 * maintain widest_: inserted rows can only widen it, while removals, edits and a font change
 * measure all rows again. SetExtent stores the new width and lays the items out afresh, and the
 * item delegate then reports that width for each row.
 */
#include "components/kit/text_listbox.h"

#include <algorithm>

#include <QFontMetrics>
#include <QScrollBar>
#include <QStyledItemDelegate>

using namespace platform;

namespace kit {

namespace {

// Every item is as wide as the widest, so the view's range is that width.
class ExtentDelegate : public QStyledItemDelegate {
public:
  explicit ExtentDelegate(TTextListBox* box) : QStyledItemDelegate(box), box_(box) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.setWidth(box_->HorizontalExtent());
    return s;
  }

private:
  TTextListBox* box_;
};

}  // namespace

TTextListBox::TTextListBox(TComponent* AOwner, QWidget* AParent) : TListBox(AOwner, AParent) {
  setItemDelegate(new ExtentDelegate(this));
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  QAbstractItemModel* m = model();
  connect(m, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
    int w = widest_;
    for (int i = first; i <= last; ++i) w = std::max(w, GetItemWidth(i));
    SetExtent(w);
  });
  // Runs while the rows can still be measured. Losing a row as wide as the maximum may shrink the
  // range, so the view goes back to the left edge first, even if another row is equally wide.
  connect(m, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this](const QModelIndex&, int first, int last) {
    for (int i = first; i <= last; ++i)
      if (GetItemWidth(i) >= widest_) {
        horizontalScrollBar()->setValue(0);
        break;
      }
  });
  connect(m, &QAbstractItemModel::rowsRemoved, this, [this] { RecomputeExtent(); });
  connect(m, &QAbstractItemModel::dataChanged, this, [this] { RecomputeExtent(); });
  connect(m, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
    horizontalScrollBar()->setValue(0);
    SetExtent(0);
  });
}

// The list view empties its model while it goes: this part is gone by then.
TTextListBox::~TTextListBox() { QObject::disconnect(model(), nullptr, this, nullptr); }

// Measures in the list's own font; an index without an item counts as 0.
int TTextListBox::GetItemWidth(int Index) const {
  const QListWidgetItem* it = item(Index);
  if (!it) return 0;
  return QFontMetrics(Font()->ToQFont()).horizontalAdvance(it->text() + u'x');
}

void TTextListBox::RecomputeExtent() {
  int w = 0;
  for (int i = 0; i < count(); ++i) w = std::max(w, GetItemWidth(i));
  SetExtent(w);
}

// An unchanged width returns early, which spares a layout pass.
void TTextListBox::SetExtent(int Value) {
  if (Value == widest_) return;
  widest_ = Value;
  doItemsLayout();
}

void TTextListBox::FontChanged() {
  TListBox::FontChanged();
  RecomputeExtent();
}

}  // namespace kit

#include "moc_text_listbox.cpp"
