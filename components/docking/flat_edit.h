// The registry of flat-style control classes, and the flat edit: an edit
// without a border of its own that draws a thin frame around an inset client
// area - flat at rest, sunken while it has the focus or the mouse is over it.
#pragma once

#include <vector>

#include <QMetaObject>

#include "platform/stdctrls.h"

namespace docking {

// Process-wide list of classes, made on the first registration and freed
// when the last class goes.
void RegisterFlatControlClass(const QMetaObject* AClass);
void UnregisterFlatControlClass(const QMetaObject* AClass);
// Whether the control is of a registered class or of one derived from it.
bool ControlIsFlatControl(const platform::TControl* Control);
// The registered classes; null while none is.
const std::vector<const QMetaObject*>* FlatControlClasses();

class TFlatEdit : public platform::TEdit {
  Q_OBJECT
  Q_PROPERTY(QString Version READ Version WRITE SetVersion)
public:
  // Height 19; the first flat edit registers the class.
  explicit TFlatEdit(platform::TComponent* AOwner, QWidget* AParent = nullptr);
  ~TFlatEdit() override;

  QString Version() const;
  void SetVersion(const QString&) {}

  // The frame shows sunken: focused, or the mouse over it while the focused
  // control is no flat-style control.
  bool FrameHot() const;
  // The three rings of the frame, on a painter in the edit's coordinates.
  void PaintFrame(QPainter& DC) const;

  void Dispatch(platform::TMessage& Message) override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void Loaded() override;
  void FontChanged() override;
  void MouseEnter() override;
  void MouseLeave() override;
  void DoEnter() override;
  void DoExit() override;
  void EnabledChanged() override;

private:
  void FitHeight();

  bool mouseIn_ = false;
};

}  // namespace docking
