// The check list box: a check box, radio button or check mark before every
// item, a three-state check and an enabled flag per item, toggled by click,
// Space, "+" and "-", and saved as "Count"/"Item%d" in INI or registry
// sections.
#pragma once

#include "components/kit/kit_listbox.h"
#include "components/kit/placement.h"
#include "platform/bitmaps.h"
#include "platform/inifiles.h"
#include "platform/registry.h"

namespace kit {

enum TCheckKind { ckCheckBoxes, ckRadioButtons, ckCheckMarks };
using platform::cbChecked;
using platform::cbGrayed;
using platform::cbUnchecked;
using platform::TCheckBoxState;

using TChangeStateEvent = std::function<void(platform::TComponent* Sender, int Index)>;

// The shared check images, 6 x 3 cells of 16 x 13; loaded on first use.
const QImage& CheckImages();
constexpr int kCheckWidth = 16, kCheckHeight = 13;

// Carries each item's state and enabled flag along with text and object.
class TCheckListBoxStrings : public TKitListBoxStrings {
public:
  using TKitListBoxStrings::TKitListBoxStrings;
  void Exchange(int Index1, int Index2) override;
  void Move(int CurIndex, int NewIndex) override;
};

class TKitCheckListBox : public TKitCustomListBox {
  Q_OBJECT
public:
  explicit TKitCheckListBox(platform::TComponent* AOwner, QWidget* AParent = nullptr);

  // Set, and only with check boxes or check marks.
  bool AllowGrayed() const { return allowGrayed_ && checkKind_ != ckRadioButtons; }
  void SetAllowGrayed(bool Value) { allowGrayed_ = Value; }
  TCheckKind CheckKind() const { return checkKind_; }
  void SetCheckKind(TCheckKind Value);
  int CheckedIndex() const;
  void SetCheckedIndex(int Value);

  TCheckBoxState GetState(int Index) const;
  void SetState(int Index, TCheckBoxState Value);
  bool GetChecked(int Index) const;
  void SetChecked(int Index, bool Value);
  bool GetItemEnabled(int Index) const;
  void SetItemEnabled(int Index, bool Value);
  // Every item (with EnabledOnly every enabled one) takes the state; radio
  // buttons are left alone.
  void ApplyState(TCheckBoxState AState, bool EnabledOnly);
  void ToggleClickCheck(int Index);
  // Keeps a radio group with one checked item.
  void UpdateCheckStates();

  void SaveStates(platform::TIniFile* IniFile, const QString& Section = QString());
  void RestoreStates(platform::TIniFile* IniFile, const QString& Section = QString());
  void SaveStatesReg(platform::TRegIniFile* IniFile, const QString& Section = QString());
  void RestoreStatesReg(platform::TRegIniFile* IniFile, const QString& Section = QString());

  // The form storage that saves and restores the states with the form,
  // under its section followed by the control's default section.
  kit::TFormPlacement* IniStorage() const { return iniLink_.Storage(); }
  void SetIniStorage(kit::TFormPlacement* Value) { iniLink_.SetStorage(Value); }

  void SetItems(const platform::TStrings& Value) override;
  int GetItemWidth(int Index) override;
  int GetItemHeight() const override;

  platform::TNotifyEvent OnClickCheck;
  TChangeStateEvent OnStateChange;

protected:
  std::unique_ptr<platform::TStrings> CreateItemList() override;
  void DrawItem(QPainter& Painter, int Index, const QRect& Rect, TOwnerDrawState State) override;
  void KeyPress(char16_t& Key) override;
  void MouseDown(platform::TMouseButton Button, platform::TShiftState Shift, int X, int Y) override;
  void Loaded() override;
  virtual void ClickCheck();
  virtual void ChangeItemState(int Index);

private:
  void SaveTo(platform::TCustomIniFile* Ini, const QString& Section);
  void RestoreFrom(platform::TCustomIniFile* Ini, const QString& Section);
  void CheckIndex(int Index) const;
  void RepaintItem(int Index);

  bool allowGrayed_ = false;
  TCheckKind checkKind_ = ckCheckBoxes;
  void IniSave(kit::TIniLink* Sender);
  void IniLoad(kit::TIniLink* Sender);

  bool updatingStates_ = false;
  kit::TIniLink iniLink_;
};

}  // namespace kit
