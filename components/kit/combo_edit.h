// A masked edit with a push button at its right edge and, for descendants,
// a popup window that drops down under it and hands a value back.
#pragma once

#include <functional>

#include <QVariant>

#include "components/kit/kit_enums.h"
#include "components/kit/speed_button.h"
#include "platform/maskedit.h"
#include "platform/menus.h"

namespace kit {

using TCloseUpEvent = std::function<void(platform::TComponent* Sender, bool Accept)>;

class TCustomComboEdit;

class TEditButton : public kit::TKitSpeedButton {
  Q_OBJECT
public:
  explicit TEditButton(platform::TComponent* AOwner, QWidget* AParent = nullptr);
  // Set by a left press that closed the open popup: the click after it does
  // nothing.
  bool NoAction = false;
  void Click() override;

protected:
  void Paint() override;
  void MouseDown(platform::TMouseButton Button, platform::TShiftState Shift, int X, int Y) override;
};

// The popup: a frameless window that never takes the focus.
class TPopupWindow : public platform::TCustomControl {
  Q_OBJECT
public:
  explicit TPopupWindow(platform::TComponent* AOwner, QWidget* AParent = nullptr);

  QWidget* Editor() const { return editor_; }
  // Repaints the editor's text area now (a combo edit's edit rectangle).
  void InvalidateEditor();
  virtual QVariant GetValue() = 0;
  virtual void SetValue(const QVariant& Value) = 0;
  virtual void CloseUp(bool Accept);
  virtual QString GetPopupText() { return QString(); }
  void Show(QPoint Origin);
  void Hide();
  // A left release closes the popup: accepting inside, cancelling outside.
  void PopupMouseUp(platform::TMouseButton Button, int X, int Y);

  TCloseUpEvent OnCloseUp;

protected:
  void MouseUp(platform::TMouseButton Button, platform::TShiftState Shift, int X, int Y) override;

private:
  QWidget* editor_;
};

// Where a popup of a size opens for an edit at EditPos (screen) of a size,
// on a screen of a size.
QPoint PopupOrigin(QPoint EditPos, QSize Edit, QSize Popup, QSize Screen, TPopupAlign Align);

// The three-dot picture of the ellipsis button for a button width.
QImage EllipsisImage(int ButtonWidth);

class TCustomComboEdit : public platform::TCustomMaskEdit {
  Q_OBJECT
public:
  explicit TCustomComboEdit(platform::TComponent* AOwner, QWidget* AParent = nullptr);
  ~TCustomComboEdit() override;

  TEditButton* Button() const { return button_; }
  platform::TCustomControl* ButtonHolder() const { return holder_; }
  int ButtonWidth() const { return button_->Width(); }
  void SetButtonWidth(int Value);
  platform::TBitmap* Glyph() const { return button_->Glyph(); }
  void SetGlyph(platform::TBitmap* Value);
  int NumGlyphs() const { return button_->NumGlyphs(); }
  void SetNumGlyphs(int Value);
  QString ButtonHint() const { return button_->Hint(); }
  void SetButtonHint(const QString& Value) { button_->SetHint(Value); }
  TGlyphKind GlyphKind() const { return glyphKind_; }
  void SetGlyphKind(TGlyphKind Value);
  bool BtnWidthStored() const;
  platform::TShortCut ClickKey() const { return clickKey_; }
  void SetClickKey(platform::TShortCut Value) { clickKey_ = Value; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool Value);
  bool DirectInput() const { return directInput_; }
  void SetDirectInput(bool Value);
  bool AlwaysEnableButton = false;
  platform::TAlignment Alignment() const { return alignment_; }
  void SetAlignment(platform::TAlignment Value);
  TPopupAlign PopupAlign() const { return popupAlign_; }
  void SetPopupAlign(TPopupAlign Value) { popupAlign_ = Value; }
  TPopupWindow* Popup() const { return popup_; }
  bool PopupVisible() const { return popup_ && popupVisible_; }
  int DefaultNumGlyphs = 1;

  void SelectAll();
  virtual platform::TBitmap* GetDefaultBitmap(bool& DestroyNeeded);
  virtual void PopupDropDown(bool DisableEdit);
  virtual void ShowPopup(QPoint Origin);
  virtual void HidePopup();
  virtual bool AcceptPopup(QVariant& Value);
  virtual void AcceptValue(const QVariant& Value);
  virtual void SetPopupValue(const QVariant& Value);
  virtual QVariant GetPopupValue();
  virtual void PopupChange() {}
  virtual bool GetReadOnly() const { return readOnly_; }
  virtual void ButtonClick();
  void PopupCloseUp(platform::TComponent* Sender, bool Accept);
  void EditButtonClick(platform::TComponent* Sender);
  bool EditCanModify() const { return !readOnly_; }
  // WM_PASTE and WM_CUT: only with DirectInput and not read-only.
  void PasteFromClipboard();
  void CutToClipboard();
  // The text's part of the client area.
  QRect EditRect() const { return editRect_; }
  int GetMinHeight() const;
  // bsSingle draws a sunken 3-D border with Ctl3D, a flat line without.
  platform::TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(platform::TBorderStyle Value);
  bool Ctl3D() const { return ctl3D_; }
  void SetCtl3D(bool Value);
  // The width of the border around the client area.
  int BorderWidth() const;
  // The client rectangle in the edit's own coordinates.
  QRect ClientRectInWidget() const;
  // The notice that Sender starts a modal mouse operation: the popup closes
  // without accepting, unless Sender is the edit, its button or its popup.
  void CancelMode(QObject* Sender);
  // Set while the edit holds the focus.
  bool HasFocus() const { return hasFocus_; }
  // The caret is shown while focused, also while typing is refused; hidden
  // while an open popup disabled the edit.
  bool CaretShown() const { return caretShown_; }
  // Hidden widgets get no resize event, so the layout follows the bounds.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  platform::TNotifyEvent OnButtonClick;

protected:
  // A descendant's popup; the edit does not own it.
  void SetPopup(TPopupWindow* Value) { popup_ = Value; }
  // Takes the popup's shown state again (a descendant's AcceptValue).
  void UpdatePopupVisible();
  void Change() override;
  void KeyDown(std::uint16_t& Key, platform::TShiftState Shift) override;
  void KeyPress(char16_t& Key) override;
  void MouseDown(platform::TMouseButton Button, platform::TShiftState Shift, int X, int Y) override;
  void DoEnter() override;
  void DoExit() override;
  void Resize() override;
  void FontChanged() override;
  void changeEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void Dispatch(platform::TMessage& Message) override;
  void ColorChanged() override;
  // The text colours: the font colour, grey text while disabled unless the
  // background is grey text itself.
  void UpdateTextColor();

private:
  void ShowCaret();
  void UpdateBtnBounds();
  void SetEditRect();
  void RecreateGlyph();

  TEditButton* button_ = nullptr;
  platform::TCustomControl* holder_ = nullptr;
  TPopupWindow* popup_ = nullptr;
  platform::TShortCut clickKey_ = platform::scAlt | 0x28;
  bool readOnly_ = false;
  bool directInput_ = true;
  platform::TAlignment alignment_ = platform::taLeftJustify;
  bool popupVisible_ = false;
  TPopupAlign popupAlign_ = epaRight;
  TGlyphKind glyphKind_ = gkCustom;
  QRect editRect_;
  platform::TBorderStyle borderStyle_ = platform::bsSingle;
  bool ctl3D_ = true;
  bool hasFocus_ = false;
  bool caretShown_ = false;
};

class TComboEdit : public TCustomComboEdit {
  Q_OBJECT
  Q_PROPERTY(platform::TAlignment Alignment READ Alignment WRITE SetAlignment)
  Q_PROPERTY(QString ButtonHint READ ButtonHint WRITE SetButtonHint)
  Q_PROPERTY(int ClickKey READ ClickKeyInt WRITE SetClickKeyInt)
  Q_PROPERTY(bool DirectInput READ DirectInput WRITE SetDirectInput)
  Q_PROPERTY(kit::TGlyphKind GlyphKind READ GlyphKind WRITE SetGlyphKind)
  Q_PROPERTY(platform::TBitmap* Glyph READ Glyph WRITE SetGlyph)
  Q_PROPERTY(int ButtonWidth READ ButtonWidth WRITE SetButtonWidth)
  Q_PROPERTY(int NumGlyphs READ NumGlyphs WRITE SetNumGlyphs)
  Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
  PLATFORM_TABSTOP_PROPERTY
  Q_PROPERTY(platform::TBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
  Q_PROPERTY(bool Ctl3D READ Ctl3D WRITE SetCtl3D)
public:
  using TCustomComboEdit::TCustomComboEdit;

  bool IsCustomGlyph() const { return GlyphKind() == gkCustom; }

private:
  int ClickKeyInt() const { return ClickKey(); }
  void SetClickKeyInt(int v) { SetClickKey(platform::TShortCut(v)); }
};

// The left and top margins of the text inside a combo edit.
QPoint EditorTextMargins(TCustomComboEdit* Editor);

// Paints a text in a combo edit's place, for descendants that show a text
// the edit does not hold; Painter works in the edit's client coordinates.
// With StandardPaint, unless painted as a copy, the edit paints itself: the
// result is false and nothing is drawn. Canvas is made when null (the caller
// owns it afterwards).
bool PaintComboEdit(TCustomComboEdit* Editor, const QString& AText, platform::TAlignment AAlignment, bool StandardPaint,
                    bool PaintCopy, platform::TCanvas*& ACanvas, QPainter& Painter);

}  // namespace kit
