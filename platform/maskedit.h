// The masked edit of the class library over QLineEdit: EditMask in the class
// library's syntax, read into Qt's input mask.
#pragma once

#include "platform/stdctrls.h"

namespace platform {

// The parts of an edit mask "mask;save-literals;blank".
struct TEditMaskParts {
  QString qtMask;  // Qt's input mask, blank character included
  bool saveLiterals = true;
  QChar blank = u'_';
  QString literalsAt;  // per position of the edit text: 1 for a literal
};

// Reads a mask of the class library: 0 digit, 9 optional digit, # optional
// digit or sign, L letter, l optional letter, A letter or digit, a optional,
// C any character, c optional, > < <> case, \ the next one literal, _ a
// blank literal, : and / separators, ! and everything else as it stands.
TEditMaskParts ParseEditMask(const QString& EditMask);

class TCustomMaskEdit : public TEdit {
  Q_OBJECT
  Q_PROPERTY(QString EditMask READ EditMask WRITE SetEditMask)
public:
  explicit TCustomMaskEdit(TComponent* AOwner, QWidget* AParent = nullptr);

  QString EditMask() const { return editMask_; }
  void SetEditMask(const QString& Value);
  bool IsMasked() const { return !editMask_.isEmpty(); }
  // The text as shown, literals and blank characters included.
  QString EditText() const;

protected:
  // With a mask whose save-literals field is 0 the text leaves the literals
  // out; blanks read as spaces.
  QString GetTextBuf() const override;
  void SetTextBuf(const QString& Value) override;

private:
  QString editMask_;
  TEditMaskParts parts_;
};

}  // namespace platform
