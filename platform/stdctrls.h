// The standard controls the forms use, as thin subclasses of Qt's widgets
// that publish the class library's names and defaults.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStringList>

#include "platform/controls.h"

namespace platform {

class TLabel : public QLabel, public TControl {
  Q_OBJECT
  PLATFORM_CONTROL_PROPERTIES
  PLATFORM_COLOR_PROPERTIES
  PLATFORM_DRAG_PROPERTIES
  Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
  Q_PROPERTY(platform::TAlignment Alignment READ Alignment WRITE SetAlignment)
  Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
  Q_PROPERTY(platform::TTextLayout Layout READ Layout WRITE SetLayout)
  Q_PROPERTY(bool ShowAccelChar READ ShowAccelChar WRITE SetShowAccelChar)
  Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
  Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
public:
  bool HasTabOrder() const override { return false; }
  explicit TLabel(TComponent* AOwner, QWidget* AParent = nullptr);

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment v);
  // Fits the bounds to the caption (the width stays with WordWrap).
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool v);
  TTextLayout Layout() const { return layout_; }
  void SetLayout(TTextLayout v);
  // "&x" marks an accelerator and "&&" stands for "&".
  bool ShowAccelChar() const { return showAccelChar_; }
  void SetShowAccelChar(bool v);
  bool Transparent() const { return !autoFillBackground(); }
  void SetTransparent(bool v);
  bool WordWrap() const { return wordWrap(); }
  void SetWordWrap(bool v);
  // The control its accelerator focuses; forgotten when that control goes.
  QWidget* FocusControl() const { return buddy(); }
  void SetFocusControl(QWidget* v) { setBuddy(v); }

protected:
  QString GetTextBuf() const override { return caption_; }
  void SetTextBuf(const QString& v) override;
  void FontChanged() override;
  void Loaded() override;

private:
  void UpdateText();
  void AdjustBounds();

  QString caption_;
  TAlignment alignment_ = taLeftJustify;
  TTextLayout layout_ = tlTop;
  bool autoSize_ = true;
  bool showAccelChar_ = true;
};

class TButton : public QPushButton, public TControl {
  Q_OBJECT
  PLATFORM_CONTROL_PROPERTIES
  Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
  Q_PROPERTY(bool Cancel READ Cancel WRITE SetCancel)
  Q_PROPERTY(bool Default READ Default WRITE SetDefault)
  Q_PROPERTY(int ModalResult READ ModalResult WRITE SetModalResult)
public:
  explicit TButton(TComponent* AOwner, QWidget* AParent = nullptr);

  bool Cancel() const { return cancel_; }
  void SetCancel(bool v) { cancel_ = v; }
  bool Default() const { return isDefault(); }
  void SetDefault(bool v) { setDefault(v); }
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult v) { modalResult_ = v; }

  // Gives the parent form the button's ModalResult, then raises OnClick.
  void Click() override;
  // Its accelerator clicks an enabled, shown button.
  bool DialogChar(char16_t Key) override;
  // Escape clicks a Cancel button, Enter a Default one (shown and enabled).
  bool DialogKey(std::uint16_t Key, TShiftState Shift) override;

protected:
  // BM_CLICK clicks the button (a click posted to it runs on a later turn).
  void WndProc(TMessage& Message) override;
  QString GetTextBuf() const override { return text(); }
  void SetTextBuf(const QString& v) override { setText(v); }

private:
  TModalResult modalResult_ = mrNone;
  bool cancel_ = false;
};

class TEdit : public QLineEdit, public TControl {
  Q_OBJECT
  PLATFORM_CONTROL_PROPERTIES
  PLATFORM_COLOR_PROPERTIES
  PLATFORM_DRAG_PROPERTIES
  Q_PROPERTY(QString Text READ Text WRITE SetText)
  Q_PROPERTY(bool AutoSelect READ AutoSelect WRITE SetAutoSelect)
  Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
  Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
public:
  explicit TEdit(TComponent* AOwner, QWidget* AParent = nullptr);

  bool AutoSelect() const { return autoSelect_; }
  void SetAutoSelect(bool v) { autoSelect_ = v; }
  // 0: no limit.
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int v);
  bool ReadOnly() const { return isReadOnly(); }
  void SetReadOnly(bool v) { setReadOnly(v); }
  void SelectAll() { selectAll(); }

  // Raised after every change of the text, also one made by the program.
  TNotifyEvent OnChange;

protected:
  QString GetTextBuf() const override { return text(); }
  void SetTextBuf(const QString& v) override { setText(v); }
  virtual void Change();
  void DoEnter() override;

private:
  int maxLength_ = 0;
  bool autoSelect_ = true;
};

class TMemo : public QPlainTextEdit, public TControl {
  Q_OBJECT
  PLATFORM_CONTROL_PROPERTIES
  PLATFORM_COLOR_PROPERTIES
  Q_PROPERTY(QStringList Lines READ Lines WRITE SetLines)
  Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
  Q_PROPERTY(platform::TScrollStyle ScrollBars READ ScrollBars WRITE SetScrollBars)
  Q_PROPERTY(bool WantTabs READ WantTabs WRITE SetWantTabs)
  Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
public:
  explicit TMemo(TComponent* AOwner, QWidget* AParent = nullptr);

  // The text's lines; a last empty line (after a final line break) is none.
  QStringList Lines() const;
  void SetLines(const QStringList& v);
  bool ReadOnly() const { return isReadOnly(); }
  void SetReadOnly(bool v) { setReadOnly(v); }
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle v);
  bool WantTabs() const { return !tabChangesFocus(); }
  void SetWantTabs(bool v) { setTabChangesFocus(!v); }
  bool WordWrap() const { return lineWrapMode() != QPlainTextEdit::NoWrap; }
  void SetWordWrap(bool v);

  TNotifyEvent OnChange;

protected:
  QString GetTextBuf() const override { return toPlainText(); }
  void SetTextBuf(const QString& v) override { setPlainText(v); }
  virtual void Change();
  void insertFromMimeData(const QMimeData* source) override;

private:
  TScrollStyle scrollBars_ = ssNone;
};

class TCheckBox : public QCheckBox, public TControl {
  Q_OBJECT
  PLATFORM_CONTROL_PROPERTIES
  PLATFORM_COLOR_PROPERTIES
  Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
  Q_PROPERTY(platform::TAlignment Alignment READ Alignment WRITE SetAlignment)
  Q_PROPERTY(bool AllowGrayed READ AllowGrayed WRITE SetAllowGrayed)
  Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
  Q_PROPERTY(platform::TCheckBoxState State READ State WRITE SetState)
public:
  explicit TCheckBox(TComponent* AOwner, QWidget* AParent = nullptr);

  // taRightJustify: the caption right of the box.
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment v);
  bool AllowGrayed() const { return isTristate(); }
  void SetAllowGrayed(bool v) { setTristate(v); }
  bool Checked() const { return State() == cbChecked; }
  void SetChecked(bool v) { SetState(v ? cbChecked : cbUnchecked); }
  TCheckBoxState State() const;
  // A change of state raises OnClick, also one made by the program.
  void SetState(TCheckBoxState v);

protected:
  QString GetTextBuf() const override { return text(); }
  void SetTextBuf(const QString& v) override { setText(v); }

private:
  TAlignment alignment_ = taRightJustify;
};

class TRadioButton : public QRadioButton, public TControl {
  Q_OBJECT
  PLATFORM_CONTROL_PROPERTIES
  PLATFORM_COLOR_PROPERTIES
  Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
  Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
public:
  explicit TRadioButton(TComponent* AOwner, QWidget* AParent = nullptr);

  bool Checked() const { return isChecked(); }
  // Checking raises OnClick and unchecks the other buttons of the parent.
  void SetChecked(bool v) { setChecked(v); }

protected:
  QString GetTextBuf() const override { return text(); }
  void SetTextBuf(const QString& v) override { setText(v); }
};

class TComboBox : public QComboBox, public TControl {
  Q_OBJECT
  PLATFORM_CONTROL_PROPERTIES
  PLATFORM_COLOR_PROPERTIES
  Q_PROPERTY(platform::TComboBoxStyle Style READ Style WRITE SetStyle)
  Q_PROPERTY(int DropDownCount READ DropDownCount WRITE SetDropDownCount)
  Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
  Q_PROPERTY(bool Sorted READ Sorted WRITE SetSorted)
  Q_PROPERTY(QString Text READ Text WRITE SetText)
  Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
  Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
public:
  explicit TComboBox(TComponent* AOwner, QWidget* AParent = nullptr);

  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle v);
  int DropDownCount() const { return maxVisibleItems(); }
  void SetDropDownCount(int v) { setMaxVisibleItems(v); }
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int v);
  bool Sorted() const { return sorted_; }
  void SetSorted(bool v);
  QStringList Items() const;
  // Replaces the items; no item is selected afterwards.
  void SetItems(const QStringList& v);
  // -1: none; an index out of range selects none.
  int ItemIndex() const { return currentIndex(); }
  void SetItemIndex(int v);

  // Raised when the user picks an item or edits the text.
  TNotifyEvent OnChange;

protected:
  QString GetTextBuf() const override { return currentText(); }
  void SetTextBuf(const QString& v) override;
  virtual void Change();

private:
  TComboBoxStyle style_ = csDropDown;
  int maxLength_ = 0;
  bool sorted_ = false;
};

class TListBox : public QListWidget, public TControl {
  Q_OBJECT
  PLATFORM_CONTROL_PROPERTIES
  PLATFORM_COLOR_PROPERTIES
  Q_PROPERTY(bool MultiSelect READ MultiSelect WRITE SetMultiSelect)
  Q_PROPERTY(bool ExtendedSelect READ ExtendedSelect WRITE SetExtendedSelect)
  Q_PROPERTY(bool Sorted READ Sorted WRITE SetSorted)
  Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
  Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
public:
  explicit TListBox(TComponent* AOwner, QWidget* AParent = nullptr);

  bool MultiSelect() const { return multiSelect_; }
  void SetMultiSelect(bool v);
  bool ExtendedSelect() const { return extendedSelect_; }
  void SetExtendedSelect(bool v);
  bool Sorted() const { return sorted_; }
  void SetSorted(bool v);
  QStringList Items() const;
  // Replaces the items; no item is selected afterwards.
  void SetItems(const QStringList& v);
  int ItemIndex() const { return currentRow(); }
  // -1 or an index out of range selects none. Raises nothing.
  void SetItemIndex(int v);
  bool Selected(int Index) const;
  void SetSelected(int Index, bool Value);
  int SelCount() const { return int(selectedItems().size()); }
  void Clear();

private:
  void ApplySelectionMode();

  int changing_ = 0;
  bool multiSelect_ = false;
  bool extendedSelect_ = true;
  bool sorted_ = false;
};

class TGroupBox : public QGroupBox, public TControl {
  Q_OBJECT
  PLATFORM_CONTROL_PROPERTIES
  PLATFORM_COLOR_PROPERTIES
  Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
public:
  explicit TGroupBox(TComponent* AOwner, QWidget* AParent = nullptr);
  // Below the caption, inside the frame.
  void AdjustClientRect(QRect& Rect) const override;

protected:
  QString GetTextBuf() const override { return title(); }
  void SetTextBuf(const QString& v) override { setTitle(v); }
};

class TScrollBar : public QScrollBar, public TControl {
  Q_OBJECT
  PLATFORM_CONTROL_PROPERTIES
  Q_PROPERTY(platform::TScrollBarKind Kind READ Kind WRITE SetKind)
  Q_PROPERTY(int LargeChange READ LargeChange WRITE SetLargeChange)
  Q_PROPERTY(int Max READ Max WRITE SetMax)
  Q_PROPERTY(int Min READ Min WRITE SetMin)
  Q_PROPERTY(int PageSize READ PageSize WRITE SetPageSize)
  Q_PROPERTY(int Position READ Position WRITE SetPosition)
  Q_PROPERTY(int SmallChange READ SmallChange WRITE SetSmallChange)
public:
  explicit TScrollBar(TComponent* AOwner, QWidget* AParent = nullptr);

  // Changing the kind swaps width and height.
  TScrollBarKind Kind() const { return orientation() == Qt::Horizontal ? sbHorizontal : sbVertical; }
  void SetKind(TScrollBarKind v);
  int LargeChange() const { return pageStep(); }
  void SetLargeChange(int v) { setPageStep(v); }
  int Max() const { return max_; }
  void SetMax(int v) { SetParams(Position(), min_, v); }
  int Min() const { return min_; }
  void SetMin(int v) { SetParams(Position(), v, max_); }
  // The thumb's share of the range; the last position is Max - PageSize + 1.
  int PageSize() const { return pageSize_; }
  void SetPageSize(int v);
  int Position() const { return value(); }
  void SetPosition(int v) { setValue(v); }
  int SmallChange() const { return singleStep(); }
  void SetSmallChange(int v) { setSingleStep(v); }
  void SetParams(int APosition, int AMin, int AMax);

  // Raised on every change of Position, also one made by the program.
  TNotifyEvent OnChange;

protected:
  virtual void Change();

private:
  void ApplyRange();

  int min_ = 0;
  int max_ = 100;
  int pageSize_ = 0;
};

}  // namespace platform
