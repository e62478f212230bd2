/*
 * Joins Qt's standard widgets to TControl, so that each class here is both at once. Properties are
 * stored in the class's own fields where Qt has no direct match, and then translated into Qt
 * settings. In the other direction, Qt signals pass through Guarded into Click or Change, and
 * Change calls OnChange if one is set. Loading() holds back label sizing and the clicks of check
 * boxes and radio buttons, while the list box uses a counter to keep its own changes from counting
 * as clicks.
 */
#include "platform/stdctrls.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include <QFontMetrics>
#include <QMimeData>

#include "platform/exceptions.h"
#include "platform/forms.h"
#include "platform/keys.h"
#include "platform/winmsg.h"

namespace platform {

namespace {

Qt::Alignment HorizontalOf(TAlignment a) {
  switch (a) {
    case taRightJustify: return Qt::AlignRight;
    case taCenter: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
  }
}

}  // namespace

// --- TLabel

TLabel::TLabel(TComponent* AOwner, QWidget* AParent) : QLabel(AParent), TControl(this, AOwner) {
  // Left to itself QLabel guesses the format, and a caption that looks like markup would be shown
  // as rich text.
  setTextFormat(Qt::PlainText);
  setAutoFillBackground(true);
  resize(65, 17);
  InitColor(clBtnFace, true);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TLabel::SetTextBuf(const QString& v) {
  if (v == caption_) return;
  caption_ = v;
  UpdateText();
}

void TLabel::UpdateText() {
  // caption_ keeps the accelerator marks; text() holds what is shown, and that is what
  // AdjustBounds measures.
  setText(showAccelChar_ ? StripAccelChars(caption_) : caption_);
  AdjustBounds();
}

void TLabel::SetAlignment(TAlignment v) {
  alignment_ = v;
  // Qt holds both directions in one value, so the vertical part set by SetLayout has to be carried
  // over.
  setAlignment(HorizontalOf(v) | (alignment() & Qt::AlignVertical_Mask));
}

void TLabel::SetLayout(TTextLayout v) {
  layout_ = v;
  const Qt::Alignment vertical = v == tlCenter ? Qt::AlignVCenter : v == tlBottom ? Qt::AlignBottom : Qt::AlignTop;
  setAlignment(HorizontalOf(alignment_) | vertical);
}

void TLabel::SetAutoSize(bool v) {
  autoSize_ = v;
  AdjustBounds();
}

void TLabel::SetShowAccelChar(bool v) {
  showAccelChar_ = v;
  UpdateText();
}

void TLabel::SetTransparent(bool v) { setAutoFillBackground(!v); }

void TLabel::SetWordWrap(bool v) {
  setWordWrap(v);
  AdjustBounds();
}

void TLabel::FontChanged() {
  TControl::FontChanged();
  AdjustBounds();
}

void TLabel::Loaded() {
  TControl::Loaded();
  // AdjustBounds does nothing while Loading() is true, so a label sized by its caption needs this
  // pass at the end.
  AdjustBounds();
}

void TLabel::AdjustBounds() {
  if (!autoSize_ || Loading()) return;
  QString t = text();
  if (t.isEmpty()) t = QStringLiteral(" ");  // an empty caption keeps a line's height
  const QFontMetrics fm(font());
  int w = 0, h = 0;
  if (wordWrap()) {
    w = Width();
    // Wrapped text keeps the label's width and only the height follows. The very tall rectangle
    // sets no limit on the lines, and half of INT_MAX leaves room for sums on it.
    h = fm.boundingRect(QRect(0, 0, w, INT_MAX / 2), Qt::TextWordWrap, t).height();
  } else {
    // The text extent: advances, a font height per line.
    const QStringList lines = t.split(u'\n');
    for (const QString& line : lines) w = std::max(w, fm.horizontalAdvance(line));
    h = fm.height() * int(lines.size());
  }
  // Right-justified labels keep their right edge.
  const int x = alignment_ == taRightJustify ? Left() + Width() - w : Left();
  // For a right-justified label at 100 with width 65 and a new width of 40, x is 125 and the right
  // edge stays at 165. Other alignments keep Left.
  SetBounds(x, Top(), w, h);
}

// --- TButton

TButton::TButton(TComponent* AOwner, QWidget* AParent) : QPushButton(AParent), TControl(this, AOwner) {
  setAutoDefault(false);
  // Click comes from Qt's clicked signal, connected below, which covers the keyboard as well as
  // the mouse.
  SetClickOnMouseUp(false);
  resize(75, 25);
  connect(this, &QPushButton::clicked, this, [this] { Guarded(this, [this] { Click(); }); });
}

bool TButton::DialogChar(char16_t Key) {
  if (!IsAccel(Key, text()) || !isVisible() || !isEnabled()) return false;
  Click();
  return true;
}

bool TButton::DialogKey(std::uint16_t Key, TShiftState) {
  // Escape belongs to the cancel button and Return to the default one; a false result tells the
  // caller that the key was not used.
  const bool wanted = (Key == VK_ESCAPE && cancel_) || (Key == VK_RETURN && isDefault());
  if (!wanted || !isVisible() || !isEnabled()) return false;
  Click();
  return true;
}

void TButton::Click() {
  // The form gets the result before TControl::Click runs, so code called from there can still
  // change it.
  if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(modalResult_);
  TControl::Click();
}

void TButton::WndProc(TMessage& Message) {
  if (Message.Msg == BM_CLICK) {
    Click();
    return;
  }
  TControl::WndProc(Message);
}

// --- TEdit

TEdit::TEdit(TComponent* AOwner, QWidget* AParent) : QLineEdit(AParent), TControl(this, AOwner) {
  resize(121, 21);
  InitColor(clWindow, false);
  // textChanged also fires when the program sets the text, so OnChange runs for that too.
  connect(this, &QLineEdit::textChanged, this, [this] { Guarded(this, [this] { Change(); }); });
}

void TEdit::SetMaxLength(int v) {
  maxLength_ = v < 0 ? 0 : v;
  // A length of 0 means no limit of its own; 32767 is QLineEdit's default maximum.
  setMaxLength(maxLength_ == 0 ? 32767 : maxLength_);
}

void TEdit::Change() {
  if (OnChange) OnChange(this);
}

void TEdit::DoEnter() {
  if (autoSelect_) selectAll();
  TControl::DoEnter();
}

// --- TMemo

TMemo::TMemo(TComponent* AOwner, QWidget* AParent) : QPlainTextEdit(AParent), TControl(this, AOwner) {
  resize(185, 89);
  InitColor(clWindow, false);
  SetScrollBars(ssNone);
  SetWordWrap(true);
  SetWantTabs(false);
  connect(this, &QPlainTextEdit::textChanged, this, [this] { Guarded(this, [this] { Change(); }); });
}

QStringList TMemo::Lines() const {
  const QString text = toPlainText();
  if (text.isEmpty()) return {};
  QStringList lines = text.split(u'\n');
  // A final line break ends the last line and does not start another: "a", break, "b", break gives
  // two lines. Only one empty line is dropped, so blank lines before it remain.
  if (lines.back().isEmpty()) lines.pop_back();
  return lines;
}

void TMemo::SetLines(const QStringList& v) { setPlainText(v.join(u'\n')); }

void TMemo::SetScrollBars(TScrollStyle v) {
  scrollBars_ = v;
  const bool h = v == ssHorizontal || v == ssBoth, vert = v == ssVertical || v == ssBoth;
  setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(vert ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TMemo::SetWordWrap(bool v) { setLineWrapMode(v ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap); }

void TMemo::Change() {
  if (OnChange) OnChange(this);
}

void TMemo::insertFromMimeData(const QMimeData* source) {
  // Qt's own paste reads the first offered format without asking whether
  // there is one, and an X selection whose owner has gone offers none: a
  // middle click would crash the program.
  if (source == nullptr || source->formats().isEmpty()) return;
  QPlainTextEdit::insertFromMimeData(source);
}

// --- TCheckBox

TCheckBox::TCheckBox(TComponent* AOwner, QWidget* AParent) : QCheckBox(AParent), TControl(this, AOwner) {
  resize(97, 17);
  SetClickOnMouseUp(false);
  InitColor(clBtnFace, true);
  connect(this, &QCheckBox::stateChanged, this, [this] {
    // stateChanged fires for changes by the program as well as the user; those made while loading
    // must not count as clicks.
    if (!Loading()) Guarded(this, [this] { Click(); });
  });
}

void TCheckBox::SetAlignment(TAlignment v) {
  alignment_ = v;
  // Reversing the layout direction is what puts the box to the right of its text.
  setLayoutDirection(v == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
}

TCheckBoxState TCheckBox::State() const {
  switch (checkState()) {
    case Qt::Checked: return cbChecked;
    case Qt::PartiallyChecked: return cbGrayed;
    default: return cbUnchecked;
  }
}

void TCheckBox::SetState(TCheckBoxState v) {
  // The same state again would only repaint the box.
  if (v == State()) return;
  if (v == cbGrayed && !isTristate()) setTristate(true);  // the program may set grey
  setCheckState(v == cbChecked ? Qt::Checked : v == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
}

// --- TRadioButton

TRadioButton::TRadioButton(TComponent* AOwner, QWidget* AParent) : QRadioButton(AParent), TControl(this, AOwner) {
  resize(113, 17);
  SetClickOnMouseUp(false);
  InitColor(clBtnFace, true);
  connect(this, &QRadioButton::toggled, this, [this](bool on) {
    // toggled also fires for the button that goes off when another is chosen; testing on lets only
    // the newly chosen one click.
    if (on && !Loading()) Guarded(this, [this] { Click(); });
  });
}

// --- TComboBox

TComboBox::TComboBox(TComponent* AOwner, QWidget* AParent) : QComboBox(AParent), TControl(this, AOwner) {
  resize(145, 21);
  SetClickOnMouseUp(false);
  InitColor(clWindow, false);
  setMaxVisibleItems(8);
  SetStyle(csDropDown);
  // activated fires when the user picks an item, even the current one again, but not when the
  // program sets the index.
  connect(this, &QComboBox::activated, this, [this] {
    Guarded(this, [this] {
      Click();
      Change();
    });
  });
}

void TComboBox::SetStyle(TComboBoxStyle v) {
  style_ = v;
  const bool editable = v == csDropDown || v == csSimple;
  // An unchanged state must stop here: going on would connect textEdited a second time to the same
  // line edit and run Change twice for each key.
  if (editable == isEditable()) return;
  setEditable(editable);
  if (editable) {
    // Without this, Return would add the typed text to the items.
    setInsertPolicy(QComboBox::NoInsert);
    // Qt makes a new line edit each time the box becomes editable, so the stored limit, the watch
    // and the connection have to be set up again.
    lineEdit()->setMaxLength(maxLength_ == 0 ? 32767 : maxLength_);
    WatchInnerWidget(lineEdit());
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { Guarded(this, [this] { Change(); }); });
  }
}

void TComboBox::SetMaxLength(int v) {
  maxLength_ = v < 0 ? 0 : v;
  // A box that is not editable has no line edit; SetStyle applies the stored limit when it gets
  // one.
  if (lineEdit()) lineEdit()->setMaxLength(maxLength_ == 0 ? 32767 : maxLength_);
}

void TComboBox::SetSorted(bool v) {
  sorted_ = v;
  if (v) model()->sort(0);
}

QStringList TComboBox::Items() const {
  QStringList list;
  for (int i = 0; i < count(); ++i) list << itemText(i);
  return list;
}

void TComboBox::SetItems(const QStringList& v) {
  clear();
  addItems(v);
  if (sorted_) model()->sort(0);
  setCurrentIndex(-1);  // Qt selects the first item added to an empty box
}

void TComboBox::SetItemIndex(int v) { setCurrentIndex(v >= 0 && v < count() ? v : -1); }

// For a box that is not editable, the search ignores case, and a text that matches no item gives
// -1, which clears the selection.
void TComboBox::SetTextBuf(const QString& v) {
  if (isEditable()) {
    setEditText(v);
    return;
  }
  // A drop-down list shows only its items: the text selects one.
  setCurrentIndex(findText(v, Qt::MatchFixedString));
}

void TComboBox::Change() {
  if (OnChange) OnChange(this);
}

// --- TListBox

TListBox::TListBox(TComponent* AOwner, QWidget* AParent) : QListWidget(AParent), TControl(this, AOwner) {
  resize(121, 97);
  SetClickOnMouseUp(false);
  InitColor(clWindow, false);
  ApplySelectionMode();
  connect(this, &QListWidget::currentRowChanged, this, [this] {
    // Only a change of row made outside SetItems, SetItemIndex and SetSelected counts as a click;
    // those raise changing_ while they work.
    if (changing_ == 0) Guarded(this, [this] { Click(); });
  });
}

void TListBox::ApplySelectionMode() {
  // extendedSelect_ has an effect only while multiSelect_ is on, but it is kept for when that is
  // switched on.
  setSelectionMode(!multiSelect_     ? QAbstractItemView::SingleSelection
                   : extendedSelect_ ? QAbstractItemView::ExtendedSelection
                                     : QAbstractItemView::MultiSelection);
}

void TListBox::SetMultiSelect(bool v) {
  multiSelect_ = v;
  ApplySelectionMode();
}

void TListBox::SetExtendedSelect(bool v) {
  extendedSelect_ = v;
  ApplySelectionMode();
}

void TListBox::SetSorted(bool v) {
  sorted_ = v;
  if (v) sortItems();
}

QStringList TListBox::Items() const {
  QStringList list;
  for (int i = 0; i < count(); ++i) list << item(i)->text();
  return list;
}

void TListBox::SetItems(const QStringList& v) {
  ++changing_;
  clear();
  addItems(v);
  if (sorted_) sortItems();
  setCurrentRow(-1);
  --changing_;
}

void TListBox::Clear() { SetItems({}); }

void TListBox::SetItemIndex(int v) {
  ++changing_;
  if (v >= 0 && v < count()) {
    setCurrentRow(v);
  } else {
    setCurrentRow(-1);
    // Qt keeps the current row apart from the selected items, so both are cleared.
    clearSelection();
  }
  --changing_;
}

bool TListBox::Selected(int Index) const {
  if (Index < 0 || Index >= count()) throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return item(Index)->isSelected();
}

void TListBox::SetSelected(int Index, bool Value) {
  if (Index < 0 || Index >= count()) throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  // Raised only after the range check, so the exception cannot leave the counter up and silence
  // later clicks. It is a counter rather than a flag because SetItemIndex, called below, raises
  // and lowers it as well.
  ++changing_;
  // With single selection, true moves the current row and false matters only for the row that is
  // current.
  if (multiSelect_) item(Index)->setSelected(Value);
  else if (Value) setCurrentRow(Index);
  else if (currentRow() == Index) SetItemIndex(-1);
  --changing_;
}

// --- TGroupBox

TGroupBox::TGroupBox(TComponent* AOwner, QWidget* AParent) : QGroupBox(AParent), TControl(this, AOwner) {
  resize(185, 105);
  InitColor(clBtnFace, true);
}

void TGroupBox::AdjustClientRect(QRect& Rect) const {
  // The incoming rectangle is replaced, not reduced. For a 185 by 105 box and a font height of 15,
  // the result starts at (2, 17) and measures 181 by 86.
  Rect = rect();
  Rect.setTop(Rect.top() + QFontMetrics(font()).height());
  Rect.adjust(2, 2, -2, -2);
}

// --- TScrollBar

TScrollBar::TScrollBar(TComponent* AOwner, QWidget* AParent)
    : QScrollBar(Qt::Horizontal, AParent), TControl(this, AOwner) {
  resize(121, GetSystemMetrics(SM_CYHSCROLL));
  SetClickOnMouseUp(false);
  setSingleStep(1);
  setPageStep(1);
  // Set before the signal is connected, so the first range cannot call Change.
  ApplyRange();
  connect(this, &QScrollBar::valueChanged, this, [this] { Guarded(this, [this] { Change(); }); });
}

void TScrollBar::SetKind(TScrollBarKind v) {
  if (v == Kind()) return;
  setOrientation(v == sbHorizontal ? Qt::Horizontal : Qt::Vertical);
  // Width and height change places, so a bar of 121 by 17 becomes 17 by 121 at the same corner.
  SetBounds(Left(), Top(), Height(), Width());
}

void TScrollBar::SetPageSize(int v) {
  // The page may cover the whole range but no more: for 0 to 100 that is 101 positions.
  if (v < 0 || v > max_ - min_ + 1) throw EInvalidOperation(QStringLiteral("Scroll bar property out of range"));
  pageSize_ = v;
  ApplyRange();
}

void TScrollBar::SetParams(int APosition, int AMin, int AMax) {
  // The range must hold the page; a range below 0 is a range too.
  if (AMax < AMin || std::int64_t(AMax) - AMin + 1 < pageSize_)
    throw EInvalidOperation(QStringLiteral("Scroll bar property out of range"));
  // Stored only after the check, so refused values leave the old range in place. The check counts
  // in 64 bits because the span of two ints can overflow an int.
  min_ = AMin;
  max_ = AMax;
  ApplyRange();
  // The new range must be in force first, since Qt clamps the value to the range it has.
  setValue(APosition);
}

// The last position is the one where the page still fits: 0 to 100 with a page of 10 ends at 91. A
// page of 0 lets the value reach max_.
void TScrollBar::ApplyRange() { setRange(min_, pageSize_ > 0 ? std::max(min_, max_ - pageSize_ + 1) : max_); }

void TScrollBar::Change() {
  if (OnChange) OnChange(this);
}

}  // namespace platform

#include "moc_stdctrls.cpp"
