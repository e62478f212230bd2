// Image > Info: what the panel says of a saved and an untitled image, its
// colour counts, Escape, and where it opens.
#include <gtest/gtest.h>

#include <fstream>

#include <QApplication>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include "app/forms/info_form.h"
#include "components/docking/file_label.h"
#include "platform/menus.h"
#include "platform/stdctrls.h"
#include "tests/app/shell_fixture.h"
#include "tests/support/temp_dir.h"

namespace info_form_test {

using namespace pixmora;
using namespace platform;

namespace {

// Runs the Info panel against a shell with an open image and a small global brush. The brush is
// filled after the base SetUp and freed before the base TearDown, and the remembered place is
// cleared first because it outlives each form. Tests set up the document before they build the
// form, then read its captions by their endings, which leaves the label text free.
class InfoForm : public shell_test::ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    TInfoForm::ForgetPlace();
    UserBrush.Alloc({3, 2});
    for (int i = 0; i < 6; ++i) UserBrush.pixels[i] = i < 3 ? 0x112233 : 0x4000000 | 0x445566;
  }
  void TearDown() override {
    UserBrush.Free();
    ShellTest::TearDown();
  }
};

TEST_F(InfoForm, AnUntitledImageHasNoFileSizeOrDate) {
  Open({40, 30});
  // The colour count is a dash too, as counting waits for its button.
  TInfoForm form(Application());
  EXPECT_TRUE(form.ImageDim->Caption().endsWith(QStringLiteral(": 40 x 30")));
  EXPECT_TRUE(form.ImageCol->Caption().endsWith(QStringLiteral(": -")));
  EXPECT_TRUE(form.ImageSize->Caption().endsWith(QStringLiteral(": -")));
  EXPECT_TRUE(form.ImageDate->Caption().endsWith(QStringLiteral(": -")));
  EXPECT_TRUE(form.BrushDim->Caption().endsWith(QStringLiteral(": 3 x 2")));
  EXPECT_EQ(form.ImageName->Separator(), QStringLiteral("/"));
  EXPECT_EQ(form.ImageName->Left(), form.Name->Left() + form.Name->Width() + 4);
}

TEST_F(InfoForm, ASavedImageShowsItsFilesSizeAndDate) {
  test_support::TempDir dir;
  const std::string path = dir / "picture.png";
  // The content is no real picture: size and date come from the file on disk, not from decoding
  // it. The temporary stream closes at the end of the statement, so all 1234 bytes are written
  // before the form looks.
  std::ofstream(path) << std::string(1234, 'x');
  TImageForm* window = Open({8, 8});
  window->Doc.FileName = path;
  TInfoForm form(Application());
  EXPECT_TRUE(form.ImageSize->Caption().endsWith(QStringLiteral(": 1234")));
  // Splits at colon and space, so the colon inside the time does not cut the date short.
  const QString date = form.ImageDate->Caption().section(QStringLiteral(": "), 1);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d$")).match(date).hasMatch())
      << date.toStdString();
  EXPECT_EQ(form.ImageName->FileName(), QString::fromStdString(path));
}

TEST_F(InfoForm, TheCountButtonsCountTheImageAndTheBrush) {
  TImageForm* window = Open({10, 10});
  // The remainders 0 to 6, each with and without the high bit, make 14 different pixel values; the
  // expected count of 7 shows that this bit does not make a new colour.
  for (int i = 0; i < 100; ++i) window->Doc.pixels[i] = i % 7 | (i % 2 ? 0x4000000 : 0);
  TInfoForm form(Application());
  form.ImgColCnt->Click();
  EXPECT_TRUE(form.ImageCol->Caption().endsWith(QStringLiteral(": 7")));
  form.BrshColCnt->Click();
  EXPECT_TRUE(form.BrushCol->Caption().endsWith(QStringLiteral(": 2")));
}

TEST_F(InfoForm, OpensCentredThenWhereItWasLeftAndEscapeCloses) {
  Open();
  QPoint first;
  {
    TInfoForm form(Application());
    first = form.pos();
    EXPECT_EQ(form.Left(), (1920 - form.Width()) / 2);
    EXPECT_EQ(form.Top(), (1080 - form.Height()) / 2);
    form.SetBounds(100, 150, form.Width(), form.Height());
    // Leaving the form is what stores its place, so the handler is called directly before the form
    // is destroyed.
    form.FormDeactivate(&form);
  }
  {
    TInfoForm again(Application());
    EXPECT_EQ(again.Left(), 100);
    EXPECT_EQ(again.Top(), 150);
  }

  bool seen = false;
  // Queued before the click, because Click does not return while the modal panel is open; this
  // runs inside the panel's own event loop.
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }));
    auto* form = qobject_cast<TInfoForm*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    seen = true;
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form, Qt::Key_Escape);
  });
  main->Info1->Click();
  // Click returning shows that Escape closed the panel; the flag shows that the panel had really
  // opened.
  EXPECT_TRUE(seen);
}

}  // namespace

}  // namespace info_form_test
