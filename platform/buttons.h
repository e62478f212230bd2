// TSpeedButton: a flat tool button that can stay down. Buttons of one
// GroupIndex (other than 0) on one parent work as a group: one down at a
// time, and with AllowAllUp a click on the down one lets it up.
#pragma once

#include <QPixmap>
#include <QToolButton>

#include "platform/controls.h"
#include "platform/exceptions.h"

namespace platform {

class TSpeedButton : public QToolButton, public TControl {
  Q_OBJECT
  PLATFORM_CONTROL_PROPERTIES
  Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
  Q_PROPERTY(int GroupIndex READ GroupIndex WRITE SetGroupIndex)
  Q_PROPERTY(bool AllowAllUp READ AllowAllUp WRITE SetAllowAllUp)
  Q_PROPERTY(bool Down READ Down WRITE SetDown)
  Q_PROPERTY(bool Flat READ Flat WRITE SetFlat)
public:
  explicit TSpeedButton(TComponent* AOwner, QWidget* AParent = nullptr);

  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int v);
  bool AllowAllUp() const { return allowAllUp_; }
  void SetAllowAllUp(bool v) { allowAllUp_ = v; }
  bool Down() const { return isChecked(); }
  // Setting Down raises no OnClick; the group's other buttons go up.
  void SetDown(bool v);
  bool Flat() const { return autoRaise(); }
  void SetFlat(bool v) { setAutoRaise(v); }
  QPixmap Glyph() const { return glyph_; }
  void SetGlyph(const QPixmap& v);

protected:
  QString GetTextBuf() const override { return text(); }
  void SetTextBuf(const QString& v) override { setText(v); }

private:
  void Pressed();
  void ReleaseOthers();

  int groupIndex_ = 0;
  bool allowAllUp_ = false;
  QPixmap glyph_;
};

}  // namespace platform
