// A label that shows a path and, when the path is wider than the label,
// drops inner folders for "..." so that the drive and the file name stay.
#pragma once

#include <QStringList>

#include "components/docking/docking_enums.h"
#include "platform/stdctrls.h"

namespace docking {

class TFileLabel : public platform::TLabel {
  Q_OBJECT
  Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
  Q_PROPERTY(docking::TDirection Direction READ Direction WRITE SetDirection)
  Q_PROPERTY(QString Separator READ Separator WRITE SetSeparator)
public:
  explicit TFileLabel(platform::TComponent* AOwner, QWidget* AParent = nullptr);

  QString FileName() const { return fileName_; }
  void SetFileName(const QString& Value);
  // drFromLeft drops folders next to the drive first, drFromRight those
  // next to the file name.
  TDirection Direction() const { return direction_; }
  void SetDirection(TDirection Value);
  QString Separator() const { return separator_; }
  void SetSeparator(const QString& Value);
  // The caption shown, always made from FileName.
  QString ShownText() const { return Caption(); }

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

protected:
  void FontChanged() override;
  void Resize() override;

private:
  void BreakApart();
  void AdjustCaption();
  int TextWidth(const QString& S) const;

  QString fileName_;
  QString separator_ = QStringLiteral("\\");
  TDirection direction_ = drFromLeft;
  QStringList parts_;
  bool hasDrive_ = false;
};

}  // namespace docking
