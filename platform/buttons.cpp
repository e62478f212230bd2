/*
 * Builds grouped, stay-down buttons on Qt's checkable tool button. Qt toggles a clicked button
 * first; Pressed() then corrects that state, lets the group's others up and only afterwards calls
 * Click(), so a handler sees the group settled. Checked states set from code are wrapped in signal
 * blockers and raise no toggled signal.
 */
#include "platform/buttons.h"

namespace platform {

TSpeedButton::TSpeedButton(TComponent* AOwner, QWidget* AParent) : QToolButton(AParent), TControl(this, AOwner) {
  resize(23, 22);
  setFocusPolicy(Qt::NoFocus);  // a speed button never takes the focus
  setAutoRaise(true);
  setToolButtonStyle(Qt::ToolButtonTextOnly);
  SetClickOnMouseUp(false);
  connect(this, &QToolButton::clicked, this, [this] { Pressed(); });
}

void TSpeedButton::SetGroupIndex(int v) {
  groupIndex_ = v;
  // Group 0 makes the button uncheckable, and Qt then lets it up.
  setCheckable(v != 0);
}

void TSpeedButton::SetDown(bool v) {
  if (groupIndex_ == 0) return;  // only grouped buttons stay down
  const QSignalBlocker quiet(this);
  setChecked(v);
  if (v) ReleaseOthers();
}

void TSpeedButton::SetGlyph(const QPixmap& v) {
  glyph_ = v;
  setIcon(QIcon(v));
  setToolButtonStyle(v.isNull()         ? Qt::ToolButtonTextOnly
                     : text().isEmpty() ? Qt::ToolButtonIconOnly
                                        : Qt::ToolButtonTextBesideIcon);
}

void TSpeedButton::Pressed() {
  if (groupIndex_ != 0) {
    // Qt has toggled it already: a down button stays down unless all may be up.
    if (!isChecked() && !allowAllUp_) {
      const QSignalBlocker quiet(this);
      setChecked(true);
    }
    if (isChecked()) ReleaseOthers();
  }
  // While loading, a click still settles the group but doesn't reach Click().
  if (!Loading()) Guarded(this, [this] { Click(); });
}

void TSpeedButton::ReleaseOthers() {
  if (!parentWidget()) return;
  for (TSpeedButton* b : parentWidget()->findChildren<TSpeedButton*>(Qt::FindDirectChildrenOnly))
    if (b != this && b->groupIndex_ == groupIndex_ && b->isChecked()) {
      const QSignalBlocker quiet(b);
      b->setChecked(false);
    }
}

}  // namespace platform

#include "moc_buttons.cpp"
