// The date edit: its mask and text, the empty date, the keys that step or
// set the date, the popup, the hints, the calendar style, the check on
// exit, and a change of the locale.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTest>

#include "components/kit/date_edit.h"
#include "components/kit/pick_date.h"
#include "platform/exceptions.h"
#include "platform/forms.h"
#include "tests/kit/date_fixture.h"
#include "tests/support/message_boxes.h"

namespace date_edit_test {

using namespace platform;
using namespace kit;

namespace {

// Each test gets a new form with two edits on it, on top of the fixed clock and settings of
// DateWorld. The date edit is the one under test; the plain edit is there to take the focus away
// from it.
class DateEditTest : public date_test::DateWorld {
protected:
  void SetUp() override {
    // The base goes first, so the date edit is built under the day-month-year settings. Built
    // before them, its mask could follow the machine's own locale.
    DateWorld::SetUp();
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 320, 200);
    edit = new TDateEdit(form, form);
    edit->SetBounds(10, 10, 150, 21);
    other = new TEdit(form, form);
    other->SetBounds(10, 60, 150, 21);
  }
  void TearDown() override {
    // Deleting the form is enough: both edits were given it as owner and parent.
    delete form;
    DateWorld::TearDown();
  }
  void Show() {
    form->Show();
    form->activateWindow();
    // Focus and key presses need an active window, hence the wait before the edit is focused. A
    // failed ASSERT returns from Show alone, not from the test that called it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    edit->setFocus();
  }

  TForm* form = nullptr;
  TDateEdit* edit = nullptr;
  TEdit* other = nullptr;
};

TEST_F(DateEditTest, ShowsTheDateThroughTheLocalesMask) {
  // The part after the last semicolon is the blank character: a space here, an underscore once
  // SetBlanksChar has set one below.
  EXPECT_EQ(edit->EditMask(), "!99/99/9999;1; ");
  EXPECT_EQ(edit->DateFormat(), "DD/MM/YYYY");
  edit->SetDate(D(2026, 3, 5));
  EXPECT_EQ(edit->Text(), "05/03/2026");
  EXPECT_EQ(edit->Date(), D(2026, 3, 5));
  // Two-digit years shorten the last group of the mask and the text, but the date read back must
  // still lie in 2026 and not in another century.
  edit->SetYearDigits(dyTwo);
  EXPECT_EQ(edit->EditMask(), "!99/99/99;1; ");
  EXPECT_EQ(edit->Text(), "05/03/26");
  EXPECT_EQ(edit->Date(), D(2026, 3, 5));
  edit->SetBlanksChar(u'\t');  // below the space: the space
  EXPECT_EQ(edit->BlanksChar(), u' ');
  edit->SetBlanksChar(u'_');
  EXPECT_EQ(edit->EditMask(), "!99/99/99;1;_");
  EXPECT_EQ(edit->Date(), D(2026, 3, 5));
}

TEST_F(DateEditTest, AnEmptyEditIsNullDateOrToday) {
  EXPECT_EQ(edit->Date(), NullDate);
  edit->SetDefaultToday(true);
  EXPECT_EQ(edit->Date(), D(2026, 3, 10));
  // DefaultToday affects writing as well as reading: a null date set while it is on puts today's
  // text in the edit.
  edit->SetDate(NullDate);
  EXPECT_EQ(edit->Text(), "10/03/2026");
  edit->SetDefaultToday(false);
  edit->SetDate(-1e9);  // not a date
  // The separators stay in an empty edit. With both outer groups blank, trimming leaves the two
  // slashes and the two spaces between them.
  EXPECT_EQ(edit->Text().trimmed(), "/  /");
  EXPECT_EQ(edit->Date(), NullDate);
}

TEST_F(DateEditTest, SettingTheDateMarksTheEditModifiedOnlyOnAChange) {
  edit->SetDate(D(2026, 3, 5));
  EXPECT_TRUE(edit->isModified());
  edit->SetDate(D(2026, 3, 5));
  // Setting the same date again clears the flag raised by the first call, so the flag tells about
  // the latest SetDate and does not add up.
  EXPECT_FALSE(edit->isModified());
}

TEST_F(DateEditTest, KeysStepTheDateOrTypeToday) {
  Show();
  // The edit is still empty, so the step starts from the fixture's today: the 10th plus one is the
  // 11th, and two minus keys then lead to the 9th.
  QTest::keyClick(edit, Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_EQ(edit->Date(), D(2026, 3, 11));
  QTest::keyClick(edit, Qt::Key_Minus, Qt::KeypadModifier);
  QTest::keyClick(edit, Qt::Key_Minus, Qt::KeypadModifier);
  EXPECT_EQ(edit->Date(), D(2026, 3, 9));
  // Day, month and year all differ from today's, so T has to replace the whole date.
  edit->SetDate(D(2025, 1, 1));
  QTest::keyClick(edit, Qt::Key_T);
  EXPECT_EQ(edit->Date(), D(2026, 3, 10));
  EXPECT_EQ(edit->Text(), "10/03/2026");
}

TEST_F(DateEditTest, ThePopupOpensOnTheDateAndTakesTheDayClicked) {
  Show();
  edit->SetDate(D(2026, 3, 5));
  edit->Button()->Click();
  ASSERT_TRUE(edit->PopupVisible());
  auto* popup = dynamic_cast<kit::TPopupCalendar*>(edit->Popup());
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->GetValue().toDouble(), D(2026, 3, 5));
  // Keys go to the open calendar.
  QTest::keyClick(edit, Qt::Key_Right);
  EXPECT_EQ(popup->GetValue().toDouble(), D(2026, 3, 6));
  QTest::keyClick(edit, Qt::Key_PageDown);
  EXPECT_EQ(popup->GetValue().toDouble(), D(2026, 4, 6));
  // Back to March, as the next click picks a cell by its place in the grid.
  QTest::keyClick(edit, Qt::Key_PageUp);
  kit::TLocCalendar* calendar = popup->Calendar();
  // Row 0 holds the day names and weeks start on Monday. 1 March 2026 is a Sunday and ends row 1,
  // row 2 starts with the 2nd and row 3 with the 9th, so column 3 of row 3 is the 12th.
  QTest::mouseClick(calendar, Qt::LeftButton, {}, calendar->CellRect(3, 3).center());
  EXPECT_FALSE(edit->PopupVisible());
  EXPECT_EQ(edit->Text(), "12/03/2026");
}

TEST_F(DateEditTest, AcceptDateMayChangeOrRefuseThePopupsDate) {
  edit->SetDate(D(2026, 3, 5));
  QVariant value(D(2026, 3, 12));
  edit->OnAcceptDate = [](TComponent*, TDateTime& date, bool&) { date += 1; };
  // The value goes in by reference, so the day added by the handler is seen in it afterwards: the
  // 13th instead of the 12th.
  ASSERT_TRUE(edit->AcceptPopup(value));
  EXPECT_EQ(value.toDouble(), D(2026, 3, 13));
  edit->OnAcceptDate = [](TComponent*, TDateTime&, bool& action) { action = false; };
  EXPECT_FALSE(edit->AcceptPopup(value));
}

TEST_F(DateEditTest, SixHintLinesKeepFour) {
  for (const char* line : {"one", "two", "three", "four", "five", "six"}) edit->CalendarHints()->Add(line);
  EXPECT_EQ(edit->CalendarHints()->Count(), 4);
  EXPECT_EQ(edit->CalendarHints()->Strings(3), "four");
  auto* popup = dynamic_cast<kit::TPopupCalendar*>(edit->Popup());
  ASSERT_NE(popup, nullptr);
  // Hint lines belong to the popup's buttons by index, so the fourth line ends up on Buttons(3).
  EXPECT_EQ(popup->Buttons(3)->Hint(), "four");
}

TEST_F(DateEditTest, DialogStyleAndBackKeepThePopupColour) {
  EXPECT_EQ(edit->CalendarStyle(), csPopup);
  EXPECT_EQ(edit->PopupColor(), clBtnFace);
  // The dialog style has no popup to hold a colour, so the edit must remember it and hand it to
  // the popup that exists after the switch back. Yellow differs from the default, so a lost colour
  // would show.
  edit->SetPopupColor(clYellow);
  edit->SetCalendarStyle(csDialog);
  EXPECT_EQ(edit->Popup(), nullptr);
  EXPECT_EQ(edit->CalendarStyle(), csDialog);
  EXPECT_EQ(edit->PopupColor(), clYellow);
  edit->SetCalendarStyle(csPopup);
  ASSERT_NE(edit->Popup(), nullptr);
  EXPECT_EQ(edit->Popup()->Color(), clYellow);
  EXPECT_EQ(edit->PopupColor(), clYellow);
}

TEST_F(DateEditTest, CheckOnExitRaisesKeepsTheTextAndTakesTheFocus) {
  Show();
  edit->SetText("31/02/2026");
  // The focus leaves before CheckOnExit is turned on, so nothing is reported yet, and the Focused
  // check further down proves that CheckValidDate brought the focus back.
  other->SetFocus();
  ASSERT_TRUE(other->Focused());
  try {
    edit->CheckValidDate();
    ADD_FAILURE() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_EQ(ExceptionMessage(e), "''31/02/2026'' is not a valid date");
  }
  EXPECT_EQ(edit->Text(), "31/02/2026");
  EXPECT_TRUE(edit->Focused());
  // Leaving the edit reports the error; a blank one is not checked.
  test_support::RecordingBoxes boxes;
  edit->SetCheckOnExit(true);
  other->SetFocus();
  // On exit the error comes as a message box and not as an exception, with the same words and a
  // full stop added.
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "''31/02/2026'' is not a valid date.");
  EXPECT_EQ(edit->Text(), "31/02/2026");
  edit->SetDate(NullDate);
  edit->CheckValidDate();
  // A check that passes also rewrites the text in full: single digits for day and month gain their
  // leading zeros.
  edit->SetText("5/3/2026");
  edit->CheckValidDate();
  EXPECT_EQ(edit->Text(), "05/03/2026");
}

TEST_F(DateEditTest, ALocaleChangeRecomputesTheMaskAndKeepsTheDate) {
  edit->SetDate(D(2026, 3, 5));
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  QEvent change(QEvent::LocaleChange);
  // The event goes to the application, not to the edit. sendEvent returns after delivery, so the
  // settings and the edit have changed by the next line.
  QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
  // This puts back Qt's default locale alone. The German format settings stay for the checks
  // below, and DateWorld's TearDown replaces them.
  QLocale::setDefault(saved);
  EXPECT_EQ(FormatSettings().DateSeparator, u'.');
  EXPECT_EQ(edit->Text(), "05.03.2026");
  EXPECT_EQ(edit->Date(), D(2026, 3, 5));
  // The settings replaced by hand reach every date edit through the notice.
  TFormatSettings us = FormatSettings();
  us.ShortDateFormat = "M/d/yyyy";
  us.DateSeparator = u'/';
  SetFormatSettings(us);
  DateFormatChanged();
  // The single M and d of the setting become two places each, so the mask keeps a fixed width.
  EXPECT_EQ(edit->DateFormat(), "MM/DD/YYYY");
  EXPECT_EQ(edit->Text(), "03/05/2026");
  EXPECT_EQ(edit->Date(), D(2026, 3, 5));
}

}  // namespace

}  // namespace date_edit_test
