/*
 * Keeps a set of radio buttons in step with a list of items and one chosen index. New items delete
 * and remake the buttons; a user's choice arrives through the toggled signal in ButtonToggled.
 * Code that sets the checks itself raises updating_ meanwhile, so those signals do not come back
 * as clicks.
 */
#include "platform/radio_group.h"

#include <algorithm>

#include <QFontMetrics>

#include "platform/exceptions.h"

namespace platform {

TRadioGroup::TRadioGroup(TComponent* AOwner, QWidget* AParent) : TGroupBox(AOwner, AParent) {}

void TRadioGroup::SetItems(const QStringList& v) {
  items_ = v;
  RebuildButtons();
  // With two items left, an old index of 2 becomes -1. Unlike SetItemIndex, this raises no Click.
  if (itemIndex_ >= items_.size()) itemIndex_ = -1;
  ++updating_;
  for (int i = 0; i < ButtonCount(); ++i) buttons_[size_t(i)]->setChecked(i == itemIndex_);
  --updating_;
}

void TRadioGroup::SetItemIndex(int v) {
  if (v < -1 || v >= items_.size()) v = -1;
  if (v == itemIndex_) return;
  itemIndex_ = v;
  ++updating_;
  // Radio buttons of one parent exclude each other only when one is checked.
  for (TRadioButton* b : buttons_) b->setAutoExclusive(false);
  for (int i = 0; i < ButtonCount(); ++i) buttons_[size_t(i)]->setChecked(i == v);
  for (TRadioButton* b : buttons_) b->setAutoExclusive(true);
  --updating_;
  // Click comes last, when the index and the buttons agree again and a handler may read either.
  if (!Loading()) Guarded(this, [this] { Click(); });
}

void TRadioGroup::SetColumns(int v) {
  v = std::clamp(v, 1, 16);
  if (v == columns_) return;
  columns_ = v;
  ArrangeButtons();
}

void TRadioGroup::RebuildButtons() {
  for (TRadioButton* b : buttons_) delete b;
  buttons_.clear();
  for (int i = 0; i < items_.size(); ++i) {
    // The group owns its buttons: the form's components stay the named ones.
    auto* b = new TRadioButton(this, this);
    b->SetCaption(items_[i]);
    b->SetParentShowHint(true);
    connect(b, &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) ButtonToggled(i);
    });
    b->SetVisible(true);
    buttons_.push_back(b);
  }
  ArrangeButtons();
}

void TRadioGroup::ButtonToggled(int Index) {
  if (updating_ || Index == itemIndex_) return;
  itemIndex_ = Index;
  Guarded(this, [this] { Click(); });
}

void TRadioGroup::ArrangeButtons() {
  const int n = ButtonCount();
  // Leaving here also keeps perColumn above zero for the divisions below.
  if (n == 0) return;
  // The buttons share the space below the caption evenly, column by column.
  const int perColumn = (n + columns_ - 1) / columns_;
  const int textHeight = QFontMetrics(font()).height();
  const int columnWidth = std::max(1, (Width() - 10) / columns_);
  const int room = std::max(0, Height() - textHeight - 5);
  const int rowHeight = std::max(1, room / perColumn);
  const int top = textHeight + 1 + (room % perColumn) / 2;
  // Five buttons in two columns make (5 + 2 - 1) / 2 = 3 per column, so button 3 starts the second
  // column at its top row.
  for (int i = 0; i < n; ++i)
    buttons_[size_t(i)]->SetBounds((i / perColumn) * columnWidth + 8, (i % perColumn) * rowHeight + top, columnWidth,
                                   rowHeight);
}

void TRadioGroup::Resize() {
  TGroupBox::Resize();
  ArrangeButtons();
}

void TRadioGroup::FontChanged() {
  TGroupBox::FontChanged();
  ArrangeButtons();
}

}  // namespace platform

#include "moc_radio_group.cpp"
