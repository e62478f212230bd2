/*
 * Wraps Qt's modal font dialog around a font the object owns: Run converts it to a QFont and
 * writes the choice back only after OK, so cancelling leaves it as it was.
 */
#include "platform/font_dialog.h"

#include <QApplication>
#include <QFontDialog>
#include <QFontInfo>

namespace platform {

TFontDialog::TFontDialog(TComponent* AOwner) : TCommonDialog(AOwner), font_(std::make_unique<TFont>()) {}

TFontDialog::~TFontDialog() = default;

void TFontDialog::SetFont(TFont* Value) {
  // Value stays the caller's; null changes nothing.
  if (Value) font_->Assign(*Value);
}

QFont TFontDialog::ToDialogFont(const TFont& Font) { return Font.ToQFont(); }

void TFontDialog::FromDialogFont(const QFont& Chosen, TFont& Font) {
  Font.SetName(Chosen.family());
  // The dialog hands back point sizes; the screen's resolution turns them
  // into the pixels a negative Height means.
  int pixels = Chosen.pixelSize();
  // A QFont set in points has pixelSize -1; 12 points at 96 dpi resolve to 16 pixels, so Height
  // becomes -16.
  if (pixels <= 0) pixels = QFontInfo(Chosen).pixelSize();
  if (pixels > 0) Font.SetHeight(-pixels);
  TFontStyles style;
  if (Chosen.bold()) style |= fsBold;
  if (Chosen.italic()) style |= fsItalic;
  if (Chosen.underline()) style |= fsUnderline;
  if (Chosen.strikeOut()) style |= fsStrikeOut;
  Font.SetStyle(style);
}

bool TFontDialog::Run() {
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, ToDialogFont(*font_), QApplication::activeWindow());
  if (!ok) return false;
  FromDialogFont(chosen, *font_);
  return true;
}

}  // namespace platform

#include "moc_font_dialog.cpp"
