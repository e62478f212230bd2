// The kit's numeric edit: a one-line edit with a spin button on its right
// edge that holds an extended-precision number and shows it as an integer,
// a fixed-point or a hexadecimal number. Its button is a square split by a
// diagonal (TKitSpinButton) or the system's up-down (TKitUpDown).
#pragma once

#include <memory>

#include "components/kit/kit_enums.h"
#include "platform/bitmaps.h"
#include "platform/comctrls.h"
#include "platform/customctrl.h"
#include "platform/extctrls.h"
#include "platform/stdctrls.h"

namespace kit {

// The standard button width: the vertical scroll bar's, at most 15.
int StandardButtonWidth();

class TKitSpinButton : public platform::TGraphicControl {
  Q_OBJECT
public:
  explicit TKitSpinButton(platform::TComponent* AOwner, QWidget* AParent = nullptr);
  ~TKitSpinButton() override;

  TSpinButtonState Down() const { return down_; }
  void SetDown(TSpinButtonState Value);
  // Assigning null loads the kit's glyph again.
  platform::TBitmap* UpGlyph() const { return upGlyph_.get(); }
  void SetUpGlyph(platform::TBitmap* Value);
  platform::TBitmap* DownGlyph() const { return downGlyph_.get(); }
  void SetDownGlyph(platform::TBitmap* Value);
  platform::TControl* FocusControl() const { return focusControl_; }
  void SetFocusControl(platform::TControl* Value);

  // Draws the face of a state on an image of the button's size.
  void DrawBitmap(platform::TBitmap* ABitmap, TSpinButtonState ADownState);
  // The repeat timer; null before the first press.
  platform::TTimer* RepeatTimer() const { return repeatTimer_; }
  // The repeat timer's handler.
  void TimerExpired(platform::TComponent* Sender);
  // The half a client point lies on, by the diagonal.
  TSpinButtonState HalfAt(int X, int Y) const;

  platform::TNotifyEvent OnTopClick;
  platform::TNotifyEvent OnBottomClick;

protected:
  void Notification(platform::TComponent* AComponent, platform::TOperation Operation) override;
  void Paint() override;
  void MouseDown(platform::TMouseButton Button, platform::TShiftState Shift, int X, int Y) override;
  void MouseMove(platform::TShiftState Shift, int X, int Y) override;
  void MouseUp(platform::TMouseButton Button, platform::TShiftState Shift, int X, int Y) override;
  void changeEvent(QEvent* event) override;
  void TopClick();
  void BottomClick();

private:
  void DrawAllBitmap();
  void GlyphChanged();

  TSpinButtonState down_ = sbNotDown;
  std::unique_ptr<platform::TBitmap> upGlyph_;
  std::unique_ptr<platform::TBitmap> downGlyph_;
  bool dragging_ = false;
  bool redrawFaces_ = true;
  std::unique_ptr<platform::TBitmap> topDownFace_;
  std::unique_ptr<platform::TBitmap> bottomDownFace_;
  platform::TTimer* repeatTimer_ = nullptr;
  std::unique_ptr<platform::TBitmap> notDownFace_;
  TSpinButtonState lastDown_ = sbNotDown;
  platform::TControl* focusControl_ = nullptr;
  bool leftHeld_ = false;
};

// The system's up-down control as the edit's button: vertical, range -1..1
// at position 0; each click reports its direction and the position goes back
// to 0. Its width stays the standard button width.
class TKitUpDown : public platform::TCustomUpDown {
  Q_OBJECT
public:
  explicit TKitUpDown(platform::TComponent* AOwner, QWidget* AParent = nullptr);
  ~TKitUpDown() override;

protected:
  void ScrollNotify(int ScrollCode, int Pos, platform::TUDBtnType Button) override;
  void Resize() override;

private:
  bool changing_ = false;
};

class TKitSpinEdit : public platform::TEdit {
  Q_OBJECT
  PLATFORM_TABSTOP_PROPERTY
  Q_PROPERTY(platform::TAlignment Alignment READ Alignment WRITE SetAlignment)
  Q_PROPERTY(bool ArrowKeys READ ArrowKeys WRITE SetArrowKeys)
  Q_PROPERTY(kit::TSpinButtonKind ButtonKind READ ButtonKind WRITE SetButtonKind)
  Q_PROPERTY(int Decimal READ Decimal WRITE SetDecimal)
  Q_PROPERTY(bool EditorEnabled READ EditorEnabled WRITE SetEditorEnabled)
  Q_PROPERTY(double Increment READ IncrementD WRITE SetIncrementD)
  Q_PROPERTY(double MaxValue READ MaxValueD WRITE SetMaxValueD)
  Q_PROPERTY(double MinValue READ MinValueD WRITE SetMinValueD)
  Q_PROPERTY(kit::TValueType ValueType READ ValueType WRITE SetValueType)
  Q_PROPERTY(double Value READ ValueD WRITE SetValueD)
public:
  using Extended = long double;

  explicit TKitSpinEdit(platform::TComponent* AOwner, QWidget* AParent = nullptr);
  ~TKitSpinEdit() override;

  platform::TAlignment Alignment() const { return alignment_; }
  void SetAlignment(platform::TAlignment Value);
  bool ArrowKeys() const { return arrowKeys_; }
  void SetArrowKeys(bool Value);
  // The stored kind with new-style controls (always here), else bkDiagonal.
  TSpinButtonKind ButtonKind() const;
  void SetButtonKind(TSpinButtonKind Value);
  int Decimal() const { return decimal_; }
  void SetDecimal(int Value);
  bool EditorEnabled() const { return editorEnabled_; }
  void SetEditorEnabled(bool Value) { editorEnabled_ = Value; }
  Extended Increment() const { return increment_; }
  void SetIncrement(Extended Value) { increment_ = Value; }
  Extended MaxValue() const { return maxValue_; }
  void SetMaxValue(Extended Value) { maxValue_ = Value; }
  Extended MinValue() const { return minValue_; }
  void SetMinValue(Extended Value) { minValue_ = Value; }
  TValueType ValueType() const { return valueType_; }
  void SetValueType(TValueType Value);

  // The text read by the value type and clamped; a text that does not parse
  // gives the last good value (truncated for the integer types).
  Extended GetValue();
  Extended Value() { return GetValue(); }
  // Clamps, writes the text by the value type and keeps the clamped number.
  void SetValue(Extended NewValue);
  Extended CheckValue(Extended NewValue) const;
  int GetAsInteger();
  void SetAsInteger(int Value) { SetValue(Value); }

  // One step up or down by Increment.
  virtual void UpClick(platform::TComponent* Sender);
  virtual void DownClick(platform::TComponent* Sender);
  virtual bool IsValidChar(char16_t Key);
  void UpDownClick(platform::TComponent* Sender, platform::TUDBtnType Button);

  // WM_PASTE and WM_CUT: only while the editor is enabled and writable.
  void PasteFromClipboard();
  void CutToClipboard();

  TKitSpinButton* Button() const { return button_; }
  TKitUpDown* UpDown() const { return upDown_; }
  int GetButtonWidth() const;
  int GetMinHeight() const;
  // The text's part of the edit: the client width less the button's.
  QRect EditRect() const { return editRect_; }

  platform::TNotifyEvent OnTopClick;
  platform::TNotifyEvent OnBottomClick;

protected:
  void Change() override;
  void KeyDown(std::uint16_t& Key, platform::TShiftState Shift) override;
  void KeyPress(char16_t& Key) override;
  void DoEnter() override;
  void DoExit() override;
  void Resize() override;
  void FontChanged() override;
  void changeEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  // Adds delta to the value; the change event when the text changed.
  void Step(long double delta);
  double IncrementD() const { return double(increment_); }
  void SetIncrementD(double v) { increment_ = v; }
  double MaxValueD() const { return double(maxValue_); }
  void SetMaxValueD(double v) { maxValue_ = v; }
  double MinValueD() const { return double(minValue_); }
  void SetMinValueD(double v) { minValue_ = v; }
  double ValueD() { return double(GetValue()); }
  void SetValueD(double v) { SetValue(v); }

  bool PasteAllowed() const { return editorEnabled_ && !isReadOnly(); }
  void RecreateButton();
  void ResizeButton();
  void SetEditRect();
  QString FormatValue(Extended Value) const;
  // The number the text holds by the value type; false when it holds none.
  bool ReadText(Extended& value) const;

  platform::TAlignment alignment_ = platform::taLeftJustify;
  Extended minValue_ = 0;
  Extended maxValue_ = 0;
  Extended oldValue_ = 0;
  Extended increment_ = 1;
  int decimal_ = 2;
  bool changing_ = false;
  bool editorEnabled_ = true;
  TValueType valueType_ = vtInt;
  TKitSpinButton* button_ = nullptr;
  platform::TCustomControl* btnWindow_ = nullptr;
  bool arrowKeys_ = true;
  TSpinButtonKind buttonKind_ = bkDiagonal;
  TKitUpDown* upDown_ = nullptr;
  QRect editRect_;
};

}  // namespace kit
