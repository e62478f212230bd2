// The docking units' shared helpers: the reference-counted hooks, the
// quicksort with extra data, frame clipping, WM_PRINT and the error texts.
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include "components/docking/dockcmn.h"
#include "components/docking/dockcnst.h"
#include "components/docking/flat_edit.h"
#include "platform/forms.h"
#include "platform/winmsg.h"

namespace dockcmn_test {

using namespace platform;
using namespace docking;

namespace {

// The callbacks are plain functions and can't carry a test's state, so they log into
// function-local statics.
std::vector<std::pair<THookProcCode, QWidget*>>& Calls() {
  static std::vector<std::pair<THookProcCode, QWidget*>> calls;
  return calls;
}
std::vector<char>& Order() {
  static std::vector<char> order;
  return order;
}

void ProcA(THookProcCode code, QWidget* w, std::uintptr_t, std::intptr_t) {
  Calls().emplace_back(code, w);
  Order().push_back('A');
}
void ProcB(THookProcCode, QWidget*, std::uintptr_t, std::intptr_t) { Order().push_back('B'); }
// Logs before it throws, so the order shows that it was reached.
void Thrower(THookProcCode, QWidget*, std::uintptr_t, std::intptr_t) {
  Order().push_back('T');
  throw std::runtime_error("callback failed");
}

// Finds the callback's entry, or null when it has none or there is no registry at all. The pointer
// leads into the registry's own list, so the tests look it up again after each change and do not
// keep it.
const THookProcData* Record(THookProc proc) {
  if (const auto* list = HookRegistry())
    for (const THookProcData& d : *list)
      if (d.Proc == proc) return &d;
  return nullptr;
}

// Clears the shared logs before each test, since they outlive it. Moving the mouse makes a fresh
// shown form and sends it a move event; the form stays in the fixture so that a test can compare
// its client widget with the one the callback received.
class HookTest : public testing::Test {
protected:
  void SetUp() override {
    Calls().clear();
    Order().clear();
  }
  // A real mouse move on a shown widget that follows the mouse.
  void MoveMouse() {
    form = std::make_unique<TForm>(nullptr);
    form->SetBounds(50, 50, 200, 100);
    form->setMouseTracking(true);
    form->ClientWidget()->setMouseTracking(true);
    form->Show();
    QApplication::processEvents();
    QWidget* target = form->ClientWidget();
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), target->mapToGlobal(QPointF(10, 10)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
  }
  std::unique_ptr<TForm> form;
};

TEST_F(HookTest, UseCountsOfACallbackRegisteredTwice) {
  // Other registrations may already hold this hook, so the counts are compared with the starting
  // value and not with 0.
  const std::int32_t base = HookUseCount(hkPostedMessage);
  InstallHookProc(ProcA, {hpPostMouseMove}, false);
  InstallHookProc(ProcA, {hpPostMouseMove, hpSendActivateApp}, false);  // keeps its first codes
  ASSERT_NE(Record(ProcA), nullptr);
  EXPECT_EQ(Record(ProcA)->RefCount, 2);
  EXPECT_FALSE(Record(ProcA)->Codes.Contains(hpSendActivateApp));
  EXPECT_EQ(HookUseCount(hkPostedMessage), base + 2);
  EXPECT_TRUE(HookInstalled(hkPostedMessage));
  // Each uninstall takes back one registration. The record stays until the second, and only then
  // may the hook and, if it was the last entry, the registry itself go.
  UninstallHookProc(ProcA);
  EXPECT_EQ(Record(ProcA)->RefCount, 1);
  EXPECT_EQ(HookUseCount(hkPostedMessage), base + 1);
  EXPECT_TRUE(HookInstalled(hkPostedMessage));
  UninstallHookProc(ProcA);
  EXPECT_EQ(Record(ProcA), nullptr);
  EXPECT_EQ(HookUseCount(hkPostedMessage), base);
  if (base == 0) {
    EXPECT_FALSE(HookInstalled(hkPostedMessage));
    EXPECT_EQ(HookRegistry(), nullptr);
  }
}

TEST_F(HookTest, CountsNeverGoBelowZero) {
  ASSERT_EQ(HookUseCount(hkWindowDestroy), 0);
  UninstallHookProc(ProcB);  // never registered
  // The last argument asks for a registration that is only counted and installs no hook. Removing
  // it must not lower the hook's use count to -1: the real registration further on would then
  // reach 0 and not 1.
  InstallHookProc(ProcB, {hpPreDestroy}, true);
  EXPECT_FALSE(HookInstalled(hkWindowDestroy));
  UninstallHookProc(ProcB);
  EXPECT_EQ(HookUseCount(hkWindowDestroy), 0);
  InstallHookProc(ProcB, {hpPreDestroy}, false);
  EXPECT_EQ(HookUseCount(hkWindowDestroy), 1);
  EXPECT_TRUE(HookInstalled(hkWindowDestroy));
  UninstallHookProc(ProcB);
  EXPECT_EQ(HookUseCount(hkWindowDestroy), 0);
  EXPECT_FALSE(HookInstalled(hkWindowDestroy));
}

// A count-only callback does not bring a hook with it, but is called as soon as another
// registration has installed the one it needs. The test therefore starts from a state without that
// hook.
TEST_F(HookTest, CountOnlyIsCalledThroughAnotherRegistrationsHook) {
  ASSERT_FALSE(HookInstalled(hkPostedMessage));
  InstallHookProc(ProcA, {hpPostMouseMove}, true);
  MoveMouse();
  EXPECT_TRUE(Calls().empty());  // no hook installed for it
  InstallHookProc(ProcB, {hpPostMouseMove}, false);
  MoveMouse();
  // Callbacks run in the order of registration. Only the first one writes to the other log, hence
  // its single entry.
  EXPECT_EQ(Order(), (std::vector<char>{'A', 'B'}));
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].first, hpPostMouseMove);
  EXPECT_EQ(Calls()[0].second, form->ClientWidget());
  UninstallHookProc(ProcB);
  UninstallHookProc(ProcA);
}

TEST_F(HookTest, AThrowingCallbackIsSkipped) {
  InstallHookProc(Thrower, {hpSendActivateApp}, false);
  InstallHookProc(ProcB, {hpSendActivateApp}, false);
  InstallHookProc(ProcA, {hpPostMouseMove}, false);  // another code: not called
  // Calls the watcher directly, so no real change of activation is needed. The exception must
  // neither reach the caller nor keep the next callback from running.
  EXPECT_NO_THROW(SentMessageWatcher(nullptr, WM_ACTIVATEAPP, 0, 0));
  EXPECT_EQ(Order(), (std::vector<char>{'T', 'B'}));
  UninstallHookProc(ProcA);
  UninstallHookProc(ProcB);
  UninstallHookProc(Thrower);
}

TEST_F(HookTest, WindowMovesAndFormDestructionReachTheirCallbacks) {
  InstallHookProc(ProcA, {hpSendWindowPosChanged, hpPreDestroy}, false);
  auto* f = new TForm(nullptr);
  f->SetBounds(10, 10, 100, 80);
  f->Show();
  QApplication::processEvents();
  // Showing the form may report position changes too; clearing the log leaves only the move made
  // below.
  Calls().clear();
  f->SetBounds(30, 10, 100, 80);
  QApplication::processEvents();
  ASSERT_FALSE(Calls().empty());
  // Only the first entry is compared, since one move may report more than once.
  EXPECT_EQ(Calls().front(), std::make_pair(hpSendWindowPosChanged, static_cast<QWidget*>(f)));
  Calls().clear();
  delete f;
  ASSERT_FALSE(Calls().empty());
  EXPECT_EQ(Calls().front(), std::make_pair(hpPreDestroy, static_cast<QWidget*>(f)));
  UninstallHookProc(ProcA);
}

// The quicksort as described, kept literal, to compare with.
void ReferenceSort(std::vector<void*>& list, int L, int R, int (*compare)(void*, void*)) {
  int I;
  do {
    I = L;
    int J = R;
    void* P = list[size_t((L + R) / 2)];
    do {
      while (compare(list[size_t(I)], P) < 0) I = I + 1;
      while (compare(list[size_t(J)], P) > 0) J = J - 1;
      // Equal items are swapped as well, so ties do not keep their order. With 2a, 1, 2b the pivot
      // is 1: the first pass gives 1, 2a, 2b, and the next, over the last two, swaps them to 1,
      // 2b, 2a. A sort that only put the values in order could therefore differ from this one.
      if (I <= J) {
        void* t = list[size_t(I)];
        list[size_t(I)] = list[size_t(J)];
        list[size_t(J)] = t;
        I = I + 1;
        J = J - 1;
      }
    } while (!(I > J));
    // Recurses into the left part and loops on for the right one, which starts at I.
    if (L < J) ReferenceSort(list, L, J, compare);
    L = I;
  } while (!(I >= R));
}

// Subtraction is enough for the small values used here; numbers far apart could overflow.
int CompareValues(void* a, void* b) { return *static_cast<int*>(a) - *static_cast<int*>(b); }

TEST(ListSortEx, CallsNothingForFewerThanTwoItems) {
  int calls = 0;
  // The comma expression counts the call and then reports a tie.
  auto compare = [&](void*, void*, void*) { return ++calls, 0; };
  int one = 1;
  for (std::vector<void*> list : {std::vector<void*>{}, std::vector<void*>{&one}}) {
    ListSortEx(list, compare, nullptr);
    EXPECT_EQ(calls, 0);
  }
}

TEST(ListSortEx, MatchesTheDescribedQuicksortOnListsFullOfTies) {
  // A fixed seed gives the same lists on every run, so a failing round can be repeated.
  std::mt19937 random(7);
  int extraSeen = 0;
  for (int round = 0; round < 200; ++round) {
    // Lengths run from 2 to 41 with only four different values, so a list of five or more is bound
    // to hold ties.
    const int n = 2 + int(random() % 40);
    std::vector<int> values(static_cast<size_t>(n));
    for (int& v : values) v = int(random() % 4);
    std::vector<void*> ours, reference;
    for (int& v : values) ours.push_back(&v), reference.push_back(&v);
    ListSortEx(
        ours,
        [&](void* a, void* b, void* extra) {
          // The counter's own address is passed as the extra data, so it goes up only when that
          // pointer arrives unchanged.
          extraSeen += extra == &extraSeen;
          return CompareValues(a, b);
        },
        &extraSeen);
    ReferenceSort(reference, 0, n - 1, CompareValues);
    // Compares pointers and not values, so two equal numbers in exchanged places count as a
    // difference.
    ASSERT_EQ(ours, reference) << "round " << round;  // the same items in the same places
    for (int i = 1; i < n; ++i) ASSERT_LE(*static_cast<int*>(ours[size_t(i - 1)]), *static_cast<int*>(ours[size_t(i)]));
  }
  EXPECT_GT(extraSeen, 0);
}

TEST(SelectNCUpdateRgn, ClipsToTheRegionInWindowCoordinates) {
  TForm form(nullptr);
  form.SetBounds(100, 60, 200, 100);
  form.Show();
  QApplication::processEvents();
  QImage image(200, 100, QImage::Format_RGB32);
  QPainter p(&image);
  // A region value of 1 stands for the whole window, as in WM_NCPAINT, so no clip is set.
  SelectNCUpdateRgn(&form, p, 1);
  EXPECT_FALSE(p.hasClipping());
  const QPoint origin = form.mapToGlobal(QPoint(0, 0));
  // The region is given in screen coordinates. Taking away the window's origin must leave the
  // rectangle at (5, 7) in the painter's coordinates.
  const QRegion screen(QRect(origin + QPoint(5, 7), QSize(10, 4)));
  SelectNCUpdateRgn(&form, p, std::uintptr_t(&screen));
  ASSERT_TRUE(p.hasClipping());
  EXPECT_EQ(p.clipRegion(), QRegion(QRect(5, 7, 10, 4)));
}

// The edit is never shown. The message counts as handled, with the answer 1, but the filling
// colour must survive in each pixel.
TEST(HandleWMPrint, AHiddenWindowWithCheckVisibleDrawsNothingButAnswersOne) {
  docking::TFlatEdit edit(nullptr);
  edit.resize(60, 20);
  QImage image(60, 20, QImage::Format_RGB32);
  image.fill(0xFF123456);
  QPainter p(&image);
  const std::intptr_t result =
      SendMessage(&edit, WM_PRINT, std::uintptr_t(&p), PRF_CHECKVISIBLE | PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
  p.end();
  EXPECT_EQ(result, 1);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x) ASSERT_EQ(image.pixel(x, y), 0xFF123456u) << x << "," << y;
}

TEST(HandleWMPrint, PrintsTheFrameAndTheErasedClientArea) {
  TForm form(nullptr);
  form.SetBounds(10, 10, 200, 80);
  auto* edit = new docking::TFlatEdit(&form, &form);
  edit->SetBounds(5, 5, 60, 20);
  edit->SetColor(clRed);
  form.Show();
  QApplication::processEvents();
  edit->clearFocus();  // the window gave it the focus
  QImage image(60, 20, QImage::Format_RGB32);
  image.fill(0xFF123456);
  QPainter p(&image);
  EXPECT_EQ(
      SendMessage(edit, WM_PRINT, std::uintptr_t(&p), PRF_CHECKVISIBLE | PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND),
      1);
  p.end();
  // From the edge inwards the edit has two rings of the button face, one ring of the window colour
  // and then the client area. At 60 by 20 the client area covers x from 3 to 56 and y from 3 to
  // 16, and the points below sit on both sides of these borders.
  const QRgb face = 0xFFC0C0C0, window = 0xFFFFFFFF, red = 0xFFFF0000;
  for (QPoint at : {QPoint(0, 0), QPoint(1, 10), QPoint(59, 10), QPoint(58, 19), QPoint(30, 18)})
    EXPECT_EQ(image.pixel(at), face) << at.x() << "," << at.y();  // the button face rings
  for (QPoint at : {QPoint(2, 2), QPoint(57, 10), QPoint(30, 17)})
    EXPECT_EQ(image.pixel(at), window) << at.x() << "," << at.y();  // the window ring
  for (QPoint at : {QPoint(3, 3), QPoint(56, 16), QPoint(3, 16)})
    EXPECT_EQ(image.pixel(at), red) << at.x() << "," << at.y();  // the client area
}

// The ids run without a gap from 65270 to 65276, and the neighbours at both ends must give an
// empty text. The %s comes back as it is, for the caller to fill in.
TEST(Dockcnst, TheErrorTexts) {
  struct Case {
    int id;
    const char* text;
  } cases[] = {
      {65270, "A TDockEx control cannot be placed inside a tool window or another TDockEx"},
      {65271, "Cannot change Position of a TDockEx if it already contains controls"},
      {65272, "Cannot save tool window's position because Name property is not set"},
      {65273, "Cannot save tool window's position because DockedTo's Name property not set"},
      {65274, "A tool window can only be placed on a TDockEx or directly on the form"},
      {65275, "Control '%s' is not a child of the toolbar"},
      {65276, "TToolbarSepEx can only be placed on a TToolbarEx"},
      {65269, ""},
      {65277, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(docking::LoadStr(c.id), QString::fromLatin1(c.text)) << c.id;
}

}  // namespace

}  // namespace dockcmn_test
