// The radio group: a group box that shows one radio button per item, in
// columns, and keeps which one is chosen as an index.
#pragma once

#include <vector>

#include <QStringList>

#include "platform/stdctrls.h"

namespace platform {

class TRadioGroup : public TGroupBox {
  Q_OBJECT
  Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
  Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
  Q_PROPERTY(int Columns READ Columns WRITE SetColumns)
public:
  explicit TRadioGroup(TComponent* AOwner, QWidget* AParent = nullptr);

  QStringList Items() const { return items_; }
  // New buttons, one per item; the chosen index stays while it is in range.
  void SetItems(const QStringList& v);
  // -1: none chosen.
  int ItemIndex() const { return itemIndex_; }
  // An index out of range chooses none. A change raises OnClick.
  void SetItemIndex(int v);
  // 1 to 16.
  int Columns() const { return columns_; }
  void SetColumns(int v);

  TRadioButton* Buttons(int Index) const { return buttons_.at(size_t(Index)); }
  int ButtonCount() const { return int(buttons_.size()); }

protected:
  void Resize() override;
  void FontChanged() override;

private:
  void RebuildButtons();
  void ArrangeButtons();
  void ButtonToggled(int Index);

  QStringList items_;
  std::vector<TRadioButton*> buttons_;
  int itemIndex_ = -1;
  int columns_ = 1;
  int updating_ = 0;
};

}  // namespace platform
