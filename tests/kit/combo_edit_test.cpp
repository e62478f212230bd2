// The combo edit: its button and key, read-only and direct input, Enter in a
// dialog, the popup's value, placement and closing, glyph kinds, the holder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>

#include "components/kit/combo_edit.h"
#include "platform/forms.h"
#include "platform/properties.h"
#include "platform/winmsg.h"
#include "tests/support/published_defaults.h"

namespace combo_edit_test {

using namespace platform;
using namespace kit;

namespace {

// A popup that keeps what it is given and hands back a value of its own.
class TestPopup : public TPopupWindow {
public:
  TestPopup(TComponent* AOwner) : TPopupWindow(AOwner) { SetBounds(0, 0, 80, 60); }
  QVariant GetValue() override { return value; }
  void SetValue(const QVariant& Value) override {
    given = Value;
    ++sets;
  }
  // Differs from any text the tests type, so finding it in the edit means the popup was accepted.
  QVariant value = QString("picked");
  // Starts out null, like the value expected for an empty edit; the later openings show that it is
  // really set.
  QVariant given;
  int sets = 0;
};

// Joins an edit and a TestPopup the way a descendant would: it hands the popup to the edit and
// routes the popup's close report to PopupCloseUp.
class PopupEdit : public TComboEdit {
public:
  PopupEdit(TComponent* AOwner, QWidget* AParent) : TComboEdit(AOwner, AParent), popup(new TestPopup(this)) {
    SetPopup(popup);
    popup->OnCloseUp = [this](TComponent* S, bool A) { PopupCloseUp(S, A); };
  }
  // Runs before the base destructor, so the popup and its handler, which captures this, are gone
  // while the edit is still whole.
  ~PopupEdit() override { delete popup; }
  TestPopup* popup;
};

// An edit whose default glyph is a bitmap of two 16 x 16 images.
class DefaultGlyphEdit : public TComboEdit {
public:
  // Set in the constructor, before a test chooses gkDefault and the bitmap is asked for.
  DefaultGlyphEdit(TComponent* AOwner, QWidget* AParent) : TComboEdit(AOwner, AParent) { DefaultNumGlyphs = 2; }
  TBitmap* GetDefaultBitmap(bool& DestroyNeeded) override {
    auto* bmp = new TBitmap;
    QImage img(32, 16, QImage::Format_RGB32);
    img.fill(qRgb(0, 120, 0));
    bmp->SetImage(img);
    // Tells the caller that the bitmap is now its to destroy; a new one is made on each call.
    DestroyNeeded = true;
    ++made;
    return bmp;
  }
  // Counts the bitmaps made, which shows when the edit builds its glyph again and when it keeps
  // the one it has.
  int made = 0;
};

// Counts the paints of a widget and the rectangle of the last one.
class PaintSpy : public QObject {
public:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) {
      ++paints;
      rect = static_cast<QPaintEvent*>(e)->rect();
    }
    // False lets the event go on to the widget, which still paints as usual.
    return false;
  }
  int paints = 0;
  QRect rect;
};

// The edit is 150 by 21 and belongs to the form. The form is not shown here, since many tests only
// read properties; those that need keys or focus call Show first.
class ComboEditTest : public testing::Test {
protected:
  void SetUp() override {
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 300, 200);
    edit = new TComboEdit(form, form);
    edit->SetBounds(10, 10, 150, 21);
    edit->OnButtonClick = [this](TComponent*) { ++buttonClicks; };
  }
  void TearDown() override { delete form; }
  void Show(QWidget* focus) {
    form->Show();
    form->activateWindow();
    // Key events and focus need an active window. A failed ASSERT leaves only this helper, before
    // the focus is set.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    focus->setFocus();
  }

  TForm* form = nullptr;
  TComboEdit* edit = nullptr;
  int buttonClicks = 0;
};

TEST_F(ComboEditTest, AltDownFiresTheButtonUnlessItHasNoWidth) {
  // 32808 is 32768 for Alt plus 40, the virtual key code of Down.
  EXPECT_EQ(edit->ClickKey(), 32808);
  Show(edit);
  QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
  EXPECT_EQ(buttonClicks, 1);
  // The key, a mouse click and a direct ButtonClick must all end in the same event, each raising
  // it once.
  QTest::mouseClick(edit->Button(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(buttonClicks, 2);
  edit->Button()->ButtonClick();
  EXPECT_EQ(buttonClicks, 3);
  // With no width there is no button to press, so the key must do nothing either.
  edit->SetButtonWidth(0);
  QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
  EXPECT_EQ(buttonClicks, 3);
}

TEST_F(ComboEditTest, ButtonWidthShowsOrHidesTheHolderAndRefusesTooWide) {
  EXPECT_EQ(edit->ButtonWidth(), 21);
  EXPECT_FALSE(edit->BtnWidthStored());
  // The cases build on each other. Widths of 1 and 0 are kept but hide the holder; 146 is the
  // whole width inside the two borders, 150 - 4, so it and 500 are refused and the 30 set before
  // them stays.
  struct Case {
    int width;
    bool holderVisible;
    int expected;
  } cases[] = {{22, true, 22}, {1, false, 1}, {0, false, 0}, {30, true, 30}, {146, true, 30}, {500, true, 30}};
  for (const Case& c : cases) {
    edit->SetButtonWidth(c.width);
    EXPECT_EQ(edit->ButtonWidth(), c.expected) << c.width;
    EXPECT_EQ(edit->ButtonHolder()->Visible(), c.holderVisible) << c.width;
  }
  // The width is now 30 and not the default 21, so it has to be stored.
  EXPECT_TRUE(edit->BtnWidthStored());
}

TEST_F(ComboEditTest, HolderSitsInsideTheBorderAndTheTextStopsBeforeIt) {
  edit->SetButtonWidth(22);
  edit->SetBounds(10, 10, 150, 25);
  const QRect h = edit->ButtonHolder()->BoundsRect();
  // (W - B - 4, 0) in the client area inside the 2-pixel border, H - 4 high.
  EXPECT_EQ(h, QRect(150 - 22 - 4 + 2, 2, 22, 21));
  EXPECT_EQ(edit->Button()->BoundsRect(), QRect(0, 0, 22, 21));
  // The text area ends 2 pixels before the holder: 146 - 22 - 2 = 122. Its height is one more than
  // the inner height, 25 - 4 + 1 = 22.
  EXPECT_EQ(edit->EditRect(), QRect(0, 0, 146 - 22 - 2, 22));
  edit->SetHeight(5);  // below the minimum: raised
  EXPECT_EQ(edit->Height(), edit->GetMinHeight());
}

TEST_F(ComboEditTest, ReadOnlyStopsButtonAndKeyDirectInputOnlyTyping) {
  Show(edit);
  // Read-only blocks the key and the button alike, so the count stays at zero.
  edit->SetReadOnly(true);
  EXPECT_TRUE(edit->isReadOnly());
  QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
  edit->Button()->ButtonClick();
  EXPECT_EQ(buttonClicks, 0);
  edit->SetReadOnly(false);
  edit->SetDirectInput(false);
  // The widget is read-only here too, but for another reason: without direct input only the user's
  // typing is barred. SetText from code still works, and so does the button further down.
  EXPECT_TRUE(edit->isReadOnly());
  edit->SetText("keep");
  QTest::keyClicks(edit, "xy");
  EXPECT_EQ(edit->Text(), "keep");
  // Puts something on the clipboard that would be seen if the shortcut or the method pasted it.
  // Cutting must fail as well, even with all the text selected.
  QApplication::clipboard()->setText("pasted");
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  edit->PasteFromClipboard();
  edit->selectAll();
  edit->CutToClipboard();
  EXPECT_EQ(edit->Text(), "keep");
  edit->Button()->ButtonClick();
  EXPECT_EQ(buttonClicks, 1);
  edit->SetDirectInput(true);
  EXPECT_FALSE(edit->isReadOnly());
  edit->SetText("");
  QTest::keyClicks(edit, "ab");
  EXPECT_EQ(edit->Text(), "ab");
}

TEST_F(ComboEditTest, EnterPressesTheDialogsDefaultButtonAndIsConsumed) {
  auto* ok = new TButton(form, form);
  ok->SetDefault(true);
  int oks = 0;
  ok->OnClick = [&](TComponent*) { ++oks; };
  int enters = 0;
  // Counts only the Enter character, 13. The edit's own handler must see the key even though the
  // form's default button is pressed by it.
  edit->OnKeyPress = [&](TComponent*, char16_t& k) { enters += k == 13; };
  Show(edit);
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(oks, 1);
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(edit->Text(), "");
}

TEST_F(ComboEditTest, HintGoesToTheButton) {
  edit->SetButtonHint("Browse");
  EXPECT_EQ(edit->Button()->Hint(), "Browse");
  EXPECT_TRUE(edit->Button()->ParentShowHint());
}

TEST_F(ComboEditTest, PopupGetsNullForEmptyTextAndAcceptsOnButton) {
  auto* pe = new PopupEdit(form, form);
  pe->SetBounds(10, 40, 150, 21);
  Show(pe);
  // The edit is still empty, and the popup must then get a null value and not an empty string.
  pe->Button()->ButtonClick();
  ASSERT_TRUE(pe->PopupVisible());
  EXPECT_TRUE(pe->popup->given.isNull());
  EXPECT_TRUE(pe->isReadOnly());  // the edit is disabled while open
  // The button closes it accepting and does not open it again.
  QTest::mouseClick(pe->Button(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(pe->PopupVisible());
  EXPECT_EQ(pe->Text(), "picked");
  EXPECT_FALSE(pe->isReadOnly());
  // The second opening hands over the text accepted by the first.
  pe->Button()->ButtonClick();
  EXPECT_EQ(pe->popup->given.toString(), "picked");
  // The keys go to the edit, not the popup: while it is open, Escape sent to the edit cancels and
  // Enter accepts.
  QTest::keyClick(pe, Qt::Key_Escape);
  EXPECT_FALSE(pe->PopupVisible());
  // A new value before each step tells a cancel, which leaves the older text, from an accept.
  pe->popup->value = QString("other");
  pe->Button()->ButtonClick();
  QTest::keyClick(pe, Qt::Key_Return);
  EXPECT_EQ(pe->Text(), "other");
  // A release outside the popup cancels, inside accepts.
  pe->popup->value = QString("third");
  pe->Button()->ButtonClick();
  // The coordinates are the popup's own, so x = -3 lies left of it and cancels, while 3, 5 is
  // inside its 80 by 60 area.
  pe->popup->PopupMouseUp(mbLeft, -3, 5);
  EXPECT_FALSE(pe->PopupVisible());
  EXPECT_EQ(pe->Text(), "other");
  pe->Button()->ButtonClick();
  pe->popup->PopupMouseUp(mbLeft, 3, 5);
  EXPECT_EQ(pe->Text(), "third");
  // Losing the focus cancels.
  pe->popup->value = QString("fourth");
  pe->Button()->ButtonClick();
  edit->SetFocus();
  EXPECT_FALSE(pe->PopupVisible());
  EXPECT_EQ(pe->Text(), "third");
  pe->SetReadOnly(true);
  // Opening it by a direct call is refused as well, not just by the button or key.
  pe->PopupDropDown(true);
  EXPECT_FALSE(pe->PopupVisible());
}

TEST_F(ComboEditTest, PopupPlacement) {
  // The placement is a plain function of positions and sizes, so it is tested with a made-up
  // screen and without a window.
  const QSize screen(800, 600), editSize(100, 20), popup(150, 80);
  struct Case {
    QPoint at;
    TPopupAlign align;
    QPoint expected;
  } cases[] = {
      {{300, 100}, epaRight, {250, 120}},  // right edges aligned
      {{20, 100}, epaRight, {20, 120}},    // too wide for the left: the edit's left edge
      {{300, 100}, epaLeft, {300, 120}},  {{700, 100}, epaLeft, {650, 120}},  // would leave the screen: aligned right
      {{760, 100}, epaLeft, {650, 120}},                                      // still beyond: pulled back inside
      {{300, 550}, epaRight, {250, 470}},                                     // too tall below: above the edit
  };
  // Worked out: right-aligned, x = 300 + 100 - 150 = 250 and y = 100 + 20 = 120. From 20 that
  // would be -30, so x stays 20. From 700, left-aligned, the popup would end at 850, so x = 700 +
  // 100 - 150 = 650; from 760 that gives 710, still too far, so x = 800 - 150 = 650. At y = 550 it
  // would end at 650, below 600, so it goes above: 550 - 80 = 470.
  for (const Case& c : cases)
    EXPECT_EQ(PopupOrigin(c.at, editSize, popup, screen, c.align), c.expected) << c.at.x() << "," << c.at.y();
}

TEST_F(ComboEditTest, EllipsisBitmapHasThreeDots) {
  // In the first three cases the image is 6 pixels narrower than the button; for a button of 4 it
  // stays at 1. The start x0 and the gap say where the dots must be.
  struct Case {
    int button, width, x0, gap;
  } cases[] = {{21, 15, 1, 3}, {16, 10, 0, 2}, {14, 8, 0, 1}, {4, 1, 0, 1}};
  for (const Case& c : cases) {
    const QImage img = EllipsisImage(c.button);
    ASSERT_EQ(img.size(), QSize(c.width, 4)) << c.button;
    // Three dots of 2 pixels need at least 6, so the narrowest image is checked for its size only.
    if (c.width < 6) continue;
    for (int k = 0; k < 3; ++k) {
      // Each dot is 2 pixels wide, so the next one starts a gap plus 2 further on. For a button of
      // 21 the dots start at 1, 6 and 11.
      const int x = c.x0 + k * (c.gap + 2);
      EXPECT_EQ(img.pixel(x, 1), qRgb(0, 0, 0)) << c.button << " dot " << k;
      EXPECT_EQ(img.pixel(x + 1, 2), qRgb(0, 0, 0)) << c.button << " dot " << k;
    }
    // The dots fill rows 1 and 2 of the four; the rows above and below stay white.
    EXPECT_EQ(img.pixel(c.x0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(c.x0, 3), qRgb(255, 255, 255));
  }
  edit->SetGlyphKind(gkEllipsis);
  EXPECT_EQ(edit->Glyph()->Width(), 15);
  EXPECT_EQ(edit->NumGlyphs(), 1);
  edit->SetGlyphKind(gkDropDown);
  // A drop-down button takes the width of the system's vertical scroll bar, and as that follows
  // from the kind, it is not stored.
  EXPECT_EQ(edit->ButtonWidth(), GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_FALSE(edit->BtnWidthStored());
}

TEST_F(ComboEditTest, CustomTwoImageGlyph) {
  TBitmap bmp;
  // Twice as wide as high, which is how two images side by side are recognised.
  QImage img(32, 16, QImage::Format_RGB32);
  img.fill(qRgb(0, 0, 255));
  bmp.SetImage(img);
  edit->SetGlyphKind(gkEllipsis);
  // Giving a bitmap switches the kind from ellipsis to custom and sets the number of images from
  // its shape, 32 / 16 = 2.
  edit->SetGlyph(&bmp);
  EXPECT_EQ(edit->GlyphKind(), gkCustom);
  EXPECT_EQ(edit->NumGlyphs(), 2);
  edit->SetNumGlyphs(2);
  EXPECT_EQ(edit->Glyph()->Width(), 32);
}

TEST_F(ComboEditTest, DefaultGlyphComesFromTheDescendantWithItsNumberOfImages) {
  auto* de = new DefaultGlyphEdit(form, form);
  de->SetBounds(10, 40, 150, 21);
  // Choosing the kind asks the descendant for its bitmap, once. The button width then follows from
  // one image of it.
  de->SetGlyphKind(gkDefault);
  EXPECT_EQ(de->made, 1);
  EXPECT_EQ(de->Glyph()->Width(), 32);
  EXPECT_EQ(de->NumGlyphs(), 2);
  EXPECT_EQ(de->ButtonWidth(), 22);  // 32 / 2 + 6 is above 21
  EXPECT_FALSE(de->BtnWidthStored());
  de->SetNumGlyphs(1);  // the kind decides the number of images
  EXPECT_EQ(de->NumGlyphs(), 2);
  // A width set by hand also stops following the glyph, so it must now be stored.
  de->SetButtonWidth(30);  // a new width makes the glyph again
  EXPECT_EQ(de->made, 2);
  EXPECT_TRUE(de->BtnWidthStored());
}

TEST_F(ComboEditTest, APressOnTheEditClosesTheOpenPopupWithoutAccepting) {
  auto* pe = new PopupEdit(form, form);
  pe->SetBounds(10, 40, 150, 21);
  pe->SetText("kept");
  Show(pe);
  pe->Button()->ButtonClick();
  ASSERT_TRUE(pe->PopupVisible());
  // Only a press is sent, because the popup must close on the press and not wait for the release,
  // which comes at the end.
  QTest::mousePress(pe, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(pe->PopupVisible());
  EXPECT_EQ(pe->Text(), "kept");
  EXPECT_TRUE(pe->hasFocus());
  QTest::mouseRelease(pe, Qt::LeftButton, {}, QPoint(5, 5));
}

TEST_F(ComboEditTest, CancelModeClosesThePopupUnlessTheEditsOwnPartsAsk) {
  auto* pe = new PopupEdit(form, form);
  pe->SetBounds(10, 40, 150, 21);
  pe->SetText("kept");
  // A control inside the popup, to show that the popup's children count as its own parts too.
  auto* inside = new TButton(pe->popup, pe->popup);
  Show(pe);
  pe->Button()->ButtonClick();
  ASSERT_TRUE(pe->PopupVisible());
  // The list needs its type spelled out, since the four pointers have different classes.
  for (TControl* own : std::initializer_list<TControl*>{pe, pe->Button(), pe->popup, inside}) {
    // The message carries the control that asks. If that is the edit, its button, the popup or
    // something in it, the popup must stay open, or using it would close it.
    pe->Perform(CM_CANCELMODE, 0, reinterpret_cast<std::intptr_t>(own));
    EXPECT_TRUE(pe->PopupVisible()) << own->ClassName().toStdString();
  }
  // A speed button dropping its menu tells the focused control of its form.
  kit::TKitSpeedButton other(form, form);
  // The sender here is foreign to the edit. The edit has the focus, so the message reaches it; the
  // popup closes as a cancel and the text stays.
  SendCancelMode(form, &other);
  EXPECT_FALSE(pe->PopupVisible());
  EXPECT_EQ(pe->Text(), "kept");
}

TEST_F(ComboEditTest, DisabledTextIsGreyUnlessTheBackgroundIsGrey) {
  // Reads the palette anew at each use, so it shows the effect of the latest colour change.
  const auto disabledText = [&] { return edit->palette().color(QPalette::Disabled, QPalette::Text); };
  EXPECT_EQ(disabledText(), ColorToQColor(clGrayText));
  edit->Font()->SetColor(clMaroon);
  // Grey text on a background of the same grey could not be read, so the font's own colour,
  // maroon, is used until the background changes.
  edit->SetColor(clGrayText);
  EXPECT_EQ(disabledText(), ColorToQColor(clMaroon));
  edit->SetColor(clWindow);
  EXPECT_EQ(disabledText(), ColorToQColor(clGrayText));
}

TEST_F(ComboEditTest, HolderPlacementFollowsBorderStyleAndCtl3D) {
  // The edit is 150 by 21 with a button of 21. A raised border takes 2 pixels from each side, so
  // the holder is 21 - 4 = 17 high. A flat one takes 1 pixel and the holder keeps 1 more from the
  // edge, which again gives 17. Without a border it has the full height, and Ctl3D makes no
  // difference.
  struct Case {
    TBorderStyle border;
    bool ctl3D;
    QRect holder;  // in the edit's own coordinates
    QPoint margins;
  } cases[] = {
      {bsSingle, true, {150 - 21 - 2, 2, 21, 17}, {1, 1}},   // client (W - B - 4, 0) inside 2 pixels
      {bsSingle, false, {150 - 21 - 1, 3, 21, 17}, {2, 2}},  // client (W - B - 2, 2) inside 1 pixel
      {bsNone, true, {150 - 21, 0, 21, 21}, {0, 0}},
      {bsNone, false, {150 - 21, 0, 21, 21}, {0, 0}},
  };
  for (const Case& c : cases) {
    edit->SetBorderStyle(c.border);
    edit->SetCtl3D(c.ctl3D);
    EXPECT_EQ(edit->ButtonHolder()->BoundsRect(), c.holder) << c.border << c.ctl3D;
    EXPECT_EQ(edit->Button()->Height(), c.holder.height());
    const QPoint m = EditorTextMargins(edit);
    EXPECT_EQ(m.y(), c.margins.y()) << c.border << c.ctl3D;
    // The horizontal margin includes the widget's own left text margin, so that is taken off
    // before comparing.
    EXPECT_EQ(m.x() - edit->textMargins().left(), c.margins.x()) << c.border << c.ctl3D;
  }
}

TEST_F(ComboEditTest, CaretShowsOnFocusAlsoWithoutDirectInputButNotWhileAPopupDisablesIt) {
  auto* pe = new PopupEdit(form, form);
  pe->SetBounds(10, 40, 150, 21);
  // Typing is off for the whole test, so the caret must depend on the focus and the popup alone.
  pe->SetDirectInput(false);
  EXPECT_FALSE(pe->CaretShown());
  Show(pe);
  EXPECT_TRUE(pe->HasFocus());
  EXPECT_TRUE(pe->CaretShown());
  // The focus has not been moved, but the open popup disables the edit, so the caret must go until
  // Enter closes the popup.
  pe->Button()->ButtonClick();
  EXPECT_FALSE(pe->CaretShown());
  QTest::keyClick(pe, Qt::Key_Return);
  EXPECT_TRUE(pe->CaretShown());
  edit->SetFocus();
  EXPECT_FALSE(pe->HasFocus());
  EXPECT_FALSE(pe->CaretShown());
}

TEST_F(ComboEditTest, PaintComboEditDrawsTheTextByAlignmentUnlessTheEditPaintsItself) {
  edit->SetText("");
  // Returns the first and last column that hold a dark pixel, or -1 for both if there is none. One
  // dark pixel settles a column, so the inner loop stops there.
  const auto inkColumns = [](const QImage& img) {
    int first = -1, last = -1;
    for (int x = 0; x < img.width(); ++x)
      for (int y = 0; y < img.height(); ++y)
        if (qGray(img.pixel(x, y)) < 128) {
          if (first < 0) first = x;
          last = x;
          break;
        }
    return std::pair(first, last);
  };
  TCanvas* canvas = nullptr;
  // The size of the edit inside its border: 150 - 4 by 21 - 4.
  QImage img(146, 17, QImage::Format_RGB32);
  img.fill(qRgb(1, 2, 3));
  {
    QPainter p(&img);
    // With these flags the edit does its own painting: the call returns false, makes no canvas and
    // leaves the picture as it was filled.
    EXPECT_FALSE(PaintComboEdit(edit, "WWW", taLeftJustify, true, false, canvas, p));
  }
  EXPECT_EQ(canvas, nullptr);
  EXPECT_EQ(img.pixel(50, 8), qRgb(1, 2, 3));
  struct Case {
    TAlignment align;
    bool standardPaintCopy;
  } cases[] = {{taLeftJustify, false}, {taRightJustify, true}, {taCenter, false}};
  const int textWidth = QFontMetrics(edit->Font()->ToQFont()).horizontalAdvance("WWW") + 1;
  for (const Case& c : cases) {
    // This fill is itself dark, so any column the function failed to paint over would count as ink
    // and upset the limits checked below.
    img.fill(qRgb(1, 2, 3));
    {
      // The inner block ends the painter before the pixels are read.
      QPainter p(&img);
      EXPECT_TRUE(PaintComboEdit(edit, "WWW", c.align, c.standardPaintCopy, c.standardPaintCopy, canvas, p));
    }
    EXPECT_EQ(img.pixel(145, 16), ColorToQColor(clWindow).rgb());  // filled with the edit's colour
    const auto [first, last] = inkColumns(img);
    const int left = EditorTextMargins(edit).x();
    // The button's 21 pixels are left out of the width. Right-aligned text also keeps the left
    // margin and 2 more pixels from the button; centred text halves the space that remains.
    const int expected = c.align == taLeftJustify    ? left
                         : c.align == taRightJustify ? 146 - 21 - textWidth - left - 2
                                                     : (146 - 21 - textWidth) / 2;
    // Two pixels of play, since a letter's ink need not begin exactly where its advance does.
    EXPECT_NEAR(first, expected, 2) << c.align;
    EXPECT_LT(last, expected + textWidth + 1) << c.align;
  }
  // The canvas pointer is handed in by reference and kept over all cases, and freeing it is left
  // to the caller.
  delete canvas;
}

TEST_F(ComboEditTest, InvalidateEditorRepaintsTheTextAreaAtOnce) {
  auto* pe = new PopupEdit(form, form);
  pe->SetBounds(10, 40, 150, 21);
  Show(pe);
  QCoreApplication::processEvents();  // no paint left pending to merge with
  PaintSpy spy;
  // The spy goes in only after the pending events are done, so the paint of showing the form is
  // not counted.
  pe->installEventFilter(&spy);
  // No events are processed between this call and the count, so a paint merely scheduled for later
  // would leave the count at zero.
  pe->popup->InvalidateEditor();
  pe->removeEventFilter(&spy);
  EXPECT_EQ(spy.paints, 1);
  // The text area moved in by the 2-pixel border: 146 - 21 - 2 = 123 wide and 18 high, without the
  // button.
  EXPECT_EQ(spy.rect, QRect(2, 2, 146 - 21 - 2, 17 + 1));
}

TEST_F(ComboEditTest, PublishesItsDefaults) {
  const test_support::TPublishedDefault defaults[] = {{"Alignment", int(taLeftJustify)},
                                                      {"ButtonHint", QString()},
                                                      {"ClickKey", 32808},
                                                      {"DirectInput", true},
                                                      {"GlyphKind", int(gkCustom)},
                                                      {"ButtonWidth", 21},
                                                      {"NumGlyphs", 1},
                                                      {"ReadOnly", false},
                                                      {"TabStop", true},
                                                      {"AutoSelect", true},
                                                      {"BorderStyle", int(bsSingle)},
                                                      {"Ctl3D", true},
                                                      {"MaxLength", 0},
                                                      {"EditMask", QString()},
                                                      {"Enabled", true},
                                                      {"ParentColor", false},
                                                      {"ParentFont", true},
                                                      {"ParentShowHint", true},
                                                      {"Text", QString()}};
  // Made without owner or parent, so what is read are the edit's own initial values and nothing
  // set by the fixture.
  TComboEdit fresh(nullptr);
  test_support::ExpectPublishedDefaults(&fresh, defaults);
  // The glyph has no simple value to compare, so only its being published is checked.
  EXPECT_TRUE(GetPropertyByName(&fresh, "Glyph").isValid());
}

}  // namespace

}  // namespace combo_edit_test
