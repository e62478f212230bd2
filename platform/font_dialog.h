// The class library's font dialog over Qt's: the font to offer goes in, the
// chosen one comes out. Heights follow the system's sign: a negative Height
// is the character's pixel size, which is what the dialog shows and returns.
#pragma once

#include <memory>

#include <QFont>

#include "platform/dialogs.h"
#include "platform/graphics.h"

namespace platform {

class TFontDialog : public TCommonDialog {
  Q_OBJECT
public:
  explicit TFontDialog(TComponent* AOwner);
  ~TFontDialog() override;

  // Offered when the dialog opens; the choice after OK.
  TFont* Font() const { return font_.get(); }
  void SetFont(TFont* Value);

  // The font as Qt's dialog takes it, and the choice taken back from it:
  // name, pixel size (as a negative Height) and style; the colour stays.
  static QFont ToDialogFont(const TFont& Font);
  static void FromDialogFont(const QFont& Chosen, TFont& Font);

protected:
  bool Run() override;

private:
  std::unique_ptr<TFont> font_;
};

}  // namespace platform
