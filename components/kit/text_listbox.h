// A plain list box whose horizontal scroll range follows its widest item.
#pragma once

#include "platform/stdctrls.h"

namespace kit {

class TTextListBox : public platform::TListBox {
  Q_OBJECT
public:
  explicit TTextListBox(platform::TComponent* AOwner, QWidget* AParent = nullptr);
  ~TTextListBox() override;

  // The horizontal scroll range in pixels: the widest item's text and "x".
  int HorizontalExtent() const { return widest_; }
  int GetItemWidth(int Index) const;

protected:
  void FontChanged() override;

private:
  void RecomputeExtent();
  void SetExtent(int Value);

  int widest_ = 0;
};

}  // namespace kit
