/*
 * Fits a path into the label's width by leaving out inner folders. BreakApart splits the path
 * whenever the path or the separator changes, and AdjustCaption builds the caption from those
 * parts. A new size, font or direction needs AdjustCaption alone, as the parts stay the same.
 */
#include "components/docking/file_label.h"

#include <QFontMetrics>

using namespace platform;

namespace docking {

TFileLabel::TFileLabel(TComponent* AOwner, QWidget* AParent) : TLabel(AOwner, AParent) {
  SetAutoSize(false);
  SetWordWrap(false);
}

void TFileLabel::SetFileName(const QString& Value) {
  if (Value == fileName_) return;
  fileName_ = Value;
  BreakApart();
  AdjustCaption();
}

void TFileLabel::SetSeparator(const QString& Value) {
  if (Value == separator_) return;
  separator_ = Value;
  BreakApart();
  AdjustCaption();
}

void TFileLabel::SetDirection(TDirection Value) {
  if (Value == direction_) return;
  direction_ = Value;
  AdjustCaption();
}

void TFileLabel::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TLabel::SetBounds(ALeft, ATop, AWidth, AHeight);
  AdjustCaption();
}

void TFileLabel::Resize() {
  TLabel::Resize();
  AdjustCaption();
}

void TFileLabel::FontChanged() {
  TLabel::FontChanged();
  AdjustCaption();
}

void TFileLabel::BreakApart() {
  parts_ = separator_.isEmpty() ? QStringList{fileName_} : fileName_.split(separator_);
  // The size test keeps a lone ":" from counting as a drive.
  hasDrive_ = !parts_.isEmpty() && parts_[0].size() > 1 && parts_[0].endsWith(u':');
}

int TFileLabel::TextWidth(const QString& S) const {
  // Accelerator marks are not drawn as text, so they are taken out before measuring.
  return QFontMetrics(Font()->ToQFont()).horizontalAdvance(ShowAccelChar() ? StripAccelChars(S) : S);
}

void TFileLabel::AdjustCaption() {
  const int W = Width();
  if (fileName_.isEmpty() || TextWidth(fileName_) <= W) {
    SetCaption(fileName_);
    return;
  }
  const QString dots = QStringLiteral("...") + separator_;
  const QString last = parts_.isEmpty() ? fileName_ : parts_.last();
  // The file name is the last thing given up: it stands alone here even when it is wider than the
  // label.
  if (TextWidth(last) + TextWidth(dots) >= W) {
    SetCaption(last);
    return;
  }
  const QString head = hasDrive_ ? parts_[0] + separator_ : QString();
  if (TextWidth(last) + TextWidth(dots) + TextWidth(head) >= W) {
    SetCaption(dots + last);
    return;
  }
  const int used = TextWidth(last) + TextWidth(dots) + TextWidth(head);
  // The inner parts lie between the head (when there is a drive) and the file name.
  const int first = hasDrive_ ? 1 : 0, end = int(parts_.size()) - 1;
  QString kept;
  // With room for one folder, C:\a\b\c\f.txt becomes C:\...\c\f.txt in this branch and
  // C:\a\...\f.txt in the other. The loop stops at the first folder that does not fit, so the kept
  // ones are neighbours.
  if (direction_ == drFromLeft) {
    for (int i = end - 1; i >= first; --i) {
      const QString next = parts_[i] + separator_ + kept;
      if (used + TextWidth(next) > W) break;
      kept = next;
    }
    SetCaption(head + dots + kept + last);
  } else {
    for (int i = first; i < end; ++i) {
      const QString next = kept + parts_[i] + separator_;
      if (used + TextWidth(next) > W) break;
      kept = next;
    }
    SetCaption(head + kept + dots + last);
  }
}

}  // namespace docking

#include "moc_file_label.cpp"
