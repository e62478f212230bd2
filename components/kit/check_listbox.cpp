/*
 * Keeps and draws a check state and an enabled flag for each row of a list box. Both are stored in
 * the item's data under StateRole and EnabledRole; a row without them counts as unchecked and
 * enabled. Clicks and the space key go through ToggleClickCheck to SetState, which keeps radio
 * lists to one checked row, repaints and reports the change; ClickCheck then reports the user's
 * action. Saving and loading, through iniLink_ or by direct call, meet in SaveTo and RestoreFrom.
 */
#include "components/kit/check_listbox.h"

#include <QFontMetrics>
#include <QPainter>

#include "components/kit/apputils.h"
#include "platform/colors.h"
#include "platform/exceptions.h"
#include "platform/resources.h"

using namespace platform;

namespace kit {

namespace {

QListWidgetItem* ItemOf(const TKitCheckListBox* box, int Index) { return box->item(Index); }

// The check images with magenta (their bottom-left colour) see-through.
const QImage& MaskedCheckImages() {
  static const QImage masked = [] {
    // The format needs an alpha channel, as pixels set to 0 below are to be fully transparent.
    QImage img = CheckImages().convertToFormat(QImage::Format_ARGB32);
    // An image that did not load has no pixel to take the colour from.
    if (img.isNull()) return img;
    const QRgb clear = img.pixel(0, img.height() - 1);
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (img.pixel(x, y) == clear) img.setPixel(x, y, 0);
    return img;
  }();
  return masked;
}

}  // namespace

const QImage& CheckImages() {
  // Loaded on the first call and kept, so the returned reference stays valid.
  static const QImage images = [] {
    TBitmap bmp;
    bmp.LoadFromResourceName(HInstance, QStringLiteral("CHECK_IMAGES"));
    return bmp.Image();
  }();
  return images;
}

// After the inherited exchange the state and enabled flag are swapped role by role. Unset values
// are swapped as well, so a row's defaults move with it. Both indexes must be valid here, as item
// returns null otherwise.
void TCheckListBoxStrings::Exchange(int Index1, int Index2) {
  TKitListBoxStrings::Exchange(Index1, Index2);
  QListWidgetItem* a = listBox_->item(Index1);
  QListWidgetItem* b = listBox_->item(Index2);
  for (int role : {int(StateRole), int(EnabledRole)}) {
    const QVariant v = a->data(role);
    a->setData(role, b->data(role));
    b->setData(role, v);
  }
}

void TCheckListBoxStrings::Move(int CurIndex, int NewIndex) {
  // Equal indexes return before the range checks, so they raise no error even when out of range.
  if (CurIndex == NewIndex) return;
  if (CurIndex < 0 || CurIndex >= Count()) IndexError(CurIndex);
  if (NewIndex < 0 || NewIndex >= Count()) IndexError(NewIndex);
  // The item travels whole, its flags with it.
  QListWidgetItem* item = listBox_->takeItem(CurIndex);
  // NewIndex is the final position, counted after the removal: moving 0 to 2 in A B C leaves B C,
  // then gives B C A. Between the two calls the list does not own the item.
  listBox_->insertItem(NewIndex, item);
}

TKitCheckListBox::TKitCheckListBox(TComponent* AOwner, QWidget* AParent) : TKitCustomListBox(AOwner, AParent) {
  InitItems();
  SetAutoScroll(true);
  iniLink_.OnSave = [this](kit::TIniLink* l) { IniSave(l); };
  iniLink_.OnLoad = [this](kit::TIniLink* l) { IniLoad(l); };
}

void TKitCheckListBox::IniSave(kit::TIniLink* Sender) {
  // Without a name the default section of a list on a form would be just the form's class name,
  // which is the form's own section, and SaveTo erases its section first.
  if (Name().isEmpty() || !Sender->GetIniObject()) return;
  SaveTo(Sender->GetIniObject(), Sender->GetRootSection() + kit::GetDefaultSection(this));
}

void TKitCheckListBox::IniLoad(kit::TIniLink* Sender) {
  if (Name().isEmpty() || !Sender->GetIniObject()) return;
  RestoreFrom(Sender->GetIniObject(), Sender->GetRootSection() + kit::GetDefaultSection(this));
}

std::unique_ptr<TStrings> TKitCheckListBox::CreateItemList() { return std::make_unique<TCheckListBoxStrings>(this); }

// Needed before item is used, which returns null for an index out of range.
void TKitCheckListBox::CheckIndex(int Index) const {
  if (Index < 0 || Index >= count()) throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

TCheckBoxState TKitCheckListBox::GetState(int Index) const {
  CheckIndex(Index);
  const QVariant v = ItemOf(this, Index)->data(StateRole);
  const auto state = v.isValid() ? TCheckBoxState(v.toInt()) : cbUnchecked;
  // A radio list shows a grayed row as unchecked, but the stored value is kept and shows again if
  // the kind is changed back.
  if (checkKind_ == ckRadioButtons && state != cbChecked) return cbUnchecked;
  return state;
}

bool TKitCheckListBox::GetChecked(int Index) const {
  CheckIndex(Index);
  return ItemOf(this, Index)->data(StateRole).toInt() == cbChecked;
}

void TKitCheckListBox::SetChecked(int Index, bool Value) { SetState(Index, Value ? cbChecked : cbUnchecked); }

bool TKitCheckListBox::GetItemEnabled(int Index) const {
  CheckIndex(Index);
  const QVariant v = ItemOf(this, Index)->data(EnabledRole);
  return !v.isValid() || v.toBool();
}

// Paints at once instead of queueing, so the new look is on screen before SetState reports the
// change.
void TKitCheckListBox::RepaintItem(int Index) { viewport()->repaint(ItemRect(Index)); }

void TKitCheckListBox::SetState(int Index, TCheckBoxState Value) {
  // GetState also checks the index, so a bad one throws before anything changes. updatingStates_
  // lets an unchanged value through, so that the clearing of other rows below still runs.
  if (GetState(Index) == Value && !updatingStates_) return;
  // The checked row of a radio list cannot be unchecked directly, only by checking another.
  if (checkKind_ == ckRadioButtons && Value != cbChecked && GetState(Index) == cbChecked) return;
  item(Index)->setData(StateRole, int(Value));
  if (checkKind_ == ckRadioButtons && Value == cbChecked)
    for (int i = count() - 1; i >= 0; --i)
      if (i != Index && GetState(i) == cbChecked) {
        // Written directly, since SetState would refuse to uncheck a radio row. With row 0
        // checked, checking row 2 clears row 0 but reports a change for row 2 only.
        item(i)->setData(StateRole, int(cbUnchecked));
        RepaintItem(i);
      }
  RepaintItem(Index);
  if (!Loading()) ChangeItemState(Index);
}

void TKitCheckListBox::SetItemEnabled(int Index, bool Value) {
  if (GetItemEnabled(Index) == Value) return;
  item(Index)->setData(EnabledRole, Value);
  RepaintItem(Index);
}

int TKitCheckListBox::CheckedIndex() const {
  if (checkKind_ != ckRadioButtons) return -1;
  for (int i = 0; i < count(); ++i)
    if (GetState(i) == cbChecked) return i;
  return -1;
}

void TKitCheckListBox::SetCheckedIndex(int Value) {
  // A negative value becomes row 0, so a radio list with rows ends up with one checked; a value
  // past the end throws in SetState.
  if (checkKind_ == ckRadioButtons && count() > 0) SetState(std::max(Value, 0), cbChecked);
}

// Brings the rows in line with the radio rule. If rows 1 and 3 are checked, row 1 is found first
// and set again, which clears row 3; if none is, row 0 gets the check. The flag is needed because
// row 1 already has the wanted state, and it is reset even when a handler throws.
void TKitCheckListBox::UpdateCheckStates() {
  if (checkKind_ != ckRadioButtons || count() == 0) return;
  updatingStates_ = true;
  try {
    SetCheckedIndex(CheckedIndex());
  } catch (...) {
    updatingStates_ = false;
    throw;
  }
  updatingStates_ = false;
}

void TKitCheckListBox::SetCheckKind(TCheckKind Value) {
  if (Value == checkKind_) return;
  checkKind_ = Value;
  // Must follow the assignment, as it acts on the new kind.
  UpdateCheckStates();
  viewport()->update();
}

void TKitCheckListBox::Loaded() {
  TKitCustomListBox::Loaded();
  UpdateCheckStates();
}

void TKitCheckListBox::ApplyState(TCheckBoxState AState, bool EnabledOnly) {
  // A radio list can hold only one check, so setting all rows does not apply to it.
  if (checkKind_ == ckRadioButtons) return;
  for (int i = 0; i < count(); ++i)
    if (!EnabledOnly || GetItemEnabled(i)) SetState(i, AState);
}

// Check boxes go from unchecked to checked and back, or, with AllowGrayed, from unchecked to
// grayed to checked. Disabled rows and indexes out of range are ignored without an event. Clicking
// the checked row of a radio list changes nothing, yet ClickCheck still runs.
void TKitCheckListBox::ToggleClickCheck(int Index) {
  if (Index < 0 || Index >= count() || !GetItemEnabled(Index)) return;
  TCheckBoxState next = cbUnchecked;
  switch (GetState(Index)) {
    case cbUnchecked: next = AllowGrayed() ? cbGrayed : cbChecked; break;
    case cbChecked: next = cbUnchecked; break;
    case cbGrayed: next = cbChecked; break;
  }
  SetState(Index, next);
  ClickCheck();
}

void TKitCheckListBox::ClickCheck() {
  if (OnClickCheck) OnClickCheck(this);
}

void TKitCheckListBox::ChangeItemState(int Index) {
  if (OnStateChange) OnStateChange(this, Index);
}

void TKitCheckListBox::KeyPress(char16_t& Key) {
  TKitCustomListBox::KeyPress(Key);
  if (Key == u' ') {
    ToggleClickCheck(ItemIndex());
    // Zero marks the key as used up.
    Key = 0;
  } else if (Key == u'+' || Key == u'-') {
    ApplyState(Key == u'+' ? cbChecked : cbUnchecked, true);
    // Runs once for the whole list, after OnStateChange has run for each row that changed.
    ClickCheck();
  }
}

void TKitCheckListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TKitCustomListBox::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // The position is relative to the whole control, while the item rectangles are relative to the
  // viewport.
  const QPoint p = viewport()->mapFrom(this, QPoint(X, Y));
  const int index = ItemAtPos(p, true);
  if (index < 0) return;
  const QRect r = ItemRect(index);
  // QRect::right is the last pixel inside. For a row from 0 to 99 and a check width of 14, the
  // right-to-left test accepts 86 to 99, which is 14 pixels.
  const bool inCheck = layoutDirection() == Qt::RightToLeft ? p.x() > r.right() - kCheckWidth && p.x() <= r.right()
                                                            : p.x() - r.left() < kCheckWidth;
  if (inCheck) ToggleClickCheck(index);
}

int TKitCheckListBox::GetItemWidth(int Index) { return TKitCustomListBox::GetItemWidth(Index) + kCheckWidth + 2; }

int TKitCheckListBox::GetItemHeight() const {
  if (Style() == lbOwnerDrawVariable || (Style() == lbOwnerDrawFixed && OnDrawItem()))
    return TKitCustomListBox::GetItemHeight();
  // Reached when no handler sets the look of the rows: the height must hold both the text and the
  // check image, and a fixed style may only make it larger.
  int h = std::max(QFontMetrics(Font()->ToQFont()).height(), kCheckHeight);
  if (Style() == lbOwnerDrawFixed) h = std::max(h, TKitCustomListBox::GetItemHeight());
  return h;
}

void TKitCheckListBox::DrawItem(QPainter& Painter, int Index, const QRect& Rect, TOwnerDrawState state) {
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  const QRect area = rtl ? QRect(Rect.right() + 1 - kCheckWidth, Rect.top(), kCheckWidth, Rect.height())
                         : QRect(Rect.left(), Rect.top(), kCheckWidth, Rect.height());
  const QRect text = rtl ? Rect.adjusted(0, 0, -kCheckWidth, 0) : Rect.adjusted(kCheckWidth, 0, 0, 0);
  Painter.fillRect(area, ColorToQColor(Color()));
  // An index past the last row gets a cleared check area without an image, and is not looked up,
  // which would throw.
  const bool enabled = Index < count() && GetItemEnabled(Index);
  if (Index < count()) {
    // Each kind has a row of six images, three enabled and then three disabled, in order of state.
    // Kind 1, disabled, state 1 gives 6 + 3 + 1 = 10, which is column 4 of row 1.
    const int cell = int(checkKind_) * 6 + (enabled ? 0 : 3) + int(GetState(Index));
    const QImage& images = MaskedCheckImages();
    const QPoint at(area.left() + (area.width() - kCheckWidth) / 2, area.top() + (area.height() - kCheckHeight) / 2);
    Painter.drawImage(at, images,
                      QRect((cell % 6) * kCheckWidth, (cell / 6) * kCheckHeight, kCheckWidth, kCheckHeight));
  }
  if (!enabled) Painter.setPen(ColorToQColor((state & odSelected) ? clInactiveCaptionText : clGrayText));
  // A standard list box draws its text itself even with OnDrawItem set.
  if (Style() == lbStandard) DrawItemText(Painter, Index, text);
  else TKitCustomListBox::DrawItem(Painter, Index, text, state);
}

// States and enabled flags are copied only when the source belongs to another check list box. They
// are written directly, so OnStateChange does not run for them. EndUpdate is called on both paths
// to match BeginUpdate.
void TKitCheckListBox::SetItems(const TStrings& Value) {
  items_->BeginUpdate();
  try {
    TKitCustomListBox::SetItems(Value);
    if (auto* src = dynamic_cast<const TCheckListBoxStrings*>(&Value))
      if (auto* box = dynamic_cast<TKitCheckListBox*>(src->ListBox()); box && box != this)
        for (int i = 0; i < count() && i < box->count(); ++i) {
          item(i)->setData(StateRole, box->item(i)->data(StateRole));
          item(i)->setData(EnabledRole, box->item(i)->data(EnabledRole));
        }
  } catch (...) {
    items_->EndUpdate();
    throw;
  }
  items_->EndUpdate();
}

void TKitCheckListBox::SaveTo(TCustomIniFile* Ini, const QString& Section) {
  // Erasing comes first, so that a list that shrank from five rows to three leaves no Item3 and
  // Item4 behind.
  kit::IniEraseSection(Ini, Section);
  kit::IniWriteInteger(Ini, Section, QStringLiteral("Count"), count());
  for (int i = 0; i < count(); ++i)
    kit::IniWriteInteger(Ini, Section, QStringLiteral("Item%1").arg(i), int(GetState(i)));
}

void TKitCheckListBox::RestoreFrom(TCustomIniFile* Ini, const QString& Section) {
  // A missing Count reads as 0 and restores nothing; rows beyond the saved count keep their
  // states.
  const int n = std::min(kit::IniReadInteger(Ini, Section, QStringLiteral("Count"), 0), count());
  for (int i = 0; i < n; ++i) {
    const int state = kit::IniReadInteger(Ini, Section, QStringLiteral("Item%1").arg(i), 0);
    // Keeps a stored number within the three states: 7 becomes 2.
    SetState(i, TCheckBoxState(std::clamp(state, 0, 2)));
    if (checkKind_ == ckRadioButtons && GetState(i) == cbChecked) break;
  }
}

// Unlike IniSave, this puts no root section in front, so states saved one way are found the other
// way only when the section names agree.
void TKitCheckListBox::SaveStates(TIniFile* IniFile, const QString& Section) {
  SaveTo(IniFile, Section.isEmpty() ? kit::GetDefaultSection(this) : Section);
}

void TKitCheckListBox::RestoreStates(TIniFile* IniFile, const QString& Section) {
  RestoreFrom(IniFile, Section.isEmpty() ? kit::GetDefaultSection(this) : Section);
}

// Writes the same entries as SaveStates, with the same default section, to a registry key.
void TKitCheckListBox::SaveStatesReg(TRegIniFile* IniFile, const QString& Section) {
  SaveTo(IniFile, Section.isEmpty() ? kit::GetDefaultSection(this) : Section);
}

void TKitCheckListBox::RestoreStatesReg(TRegIniFile* IniFile, const QString& Section) {
  RestoreFrom(IniFile, Section.isEmpty() ? kit::GetDefaultSection(this) : Section);
}

}  // namespace kit

#include "moc_check_listbox.cpp"
