/*
 * Sets up a tool context in which the real dialog can be opened, run and compared pixel by pixel
 * with a kept picture. The filter's state, the progress view and the dialog runner outlive a
 * single test, so the constructor and destructor reset or restore them. Tests change the image
 * after Fill, and Expected computes from the kept copy, not from the current pixels.
 */
#include "tests/filters/ff_fixture.h"

#include <random>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "platform/stdctrls.h"
#include "tools/core/tool_manager.h"

namespace ff_fixture {

using namespace filters;

FFDialogTest::FFDialogTest() {
  FFState = {};
  Fill(W, H);
  c.LastTool = &pen;
  c.CurrentTool = &pen;
  previousView_ = pixmora::Progress().View();
  pixmora::Progress().SetView(&progress);
}

FFDialogTest::~FFDialogTest() {
  // A test may end with the dialog open; leaving the tool closes it while the recorded view is
  // still installed.
  if (c.CurrentTool == &ff_filter_tool) tools::SelectTool(&pen, false, -1);
  QApplication::processEvents();  // the closed dialogs go
  pixmora::Progress().SetView(previousView_);
  if (answering_) platform::SetDialogRunner(previousRunner_);
  FFState = {};
}

void FFDialogTest::Fill(int width, int height) {
  t.image.Alloc({width, height});
  // The fixed seed gives the same picture in every run, and the mask keeps the flag byte clear.
  std::mt19937 random(74);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) *t.image.PixelAt(x, y) = random() & 0xFFFFFF;
  original = Pixels();
}

std::vector<unsigned> FFDialogTest::Pixels() const {
  std::vector<unsigned> v;
  for (int y = 0; y < t.image.Height(); ++y)
    for (int x = 0; x < t.image.Width(); ++x) v.push_back(*t.image.PixelAt(x, y));
  return v;
}

std::vector<unsigned> FFDialogTest::Expected(const PixelRule& rule) const {
  std::vector<unsigned> v;
  const int w = t.image.Width();
  for (int i = 0; i < int(original.size()); ++i) v.push_back(rule(original[std::size_t(i)], i % w, i / w));
  return v;
}

TFFactForm* FFDialogTest::Open() {
  tools::SelectTool(&ff_filter_tool, true, -1);
  TFFactForm* form = ff_filter_tool.Form();
  if (form) {
    form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form));
  }
  return form;
}

void FFDialogTest::WithStop(const std::function<void()>& stop, const std::function<void()>& action) {
  // The timer fires once action pumps events, so stop runs inside it and not before.
  QTimer::singleShot(0, stop);
  action();
}

void FFDialogTest::SetMemo(platform::TMemo* memo, const char* text) { memo->SetText(QString::fromLatin1(text)); }

void FFDialogTest::AnswerDialogs() {
  answering_ = true;
  previousRunner_ = platform::SetDialogRunner([this](platform::TCommonDialog* d) {
    auto* f = static_cast<platform::TOpenDialog*>(d);
    startedIn = f->InitialDir();
    f->SetFileName(chosen);
    return !chosen.isEmpty();
  });
}

}  // namespace ff_fixture
