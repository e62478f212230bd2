// Saving and restoring tool window positions: which groups are used, what a
// dock that is gone or forbids dragging leaves, the value order in the store,
// failures part-way, the INI pair and a round trip through the store file.
#include <gtest/gtest.h>

#include <map>

#include <QFile>

#include "components/docking/dockcnst.h"
#include "components/docking/docktlbr.h"
#include "components/docking/tbpos.h"
#include "platform/exceptions.h"
#include "platform/forms.h"
#include "platform/registry.h"
#include "tests/docking/fixed_bar.h"
#include "tests/support/env.h"

namespace tbpos_test {

using namespace platform;
using namespace docking;

namespace {

// Values by group and name, as text; reads count too.
struct MemStore {
  // The maps sort by key, so this store cannot show the order of writing; the registry test does
  // that. Indexing adds a missing group, so a test that asks whether a group was written uses
  // count.
  std::map<QString, std::map<QString, QString>> groups;
  void Set(const QString& g, const QString& v, const QString& d) { groups[g][v] = d; }
  // The readers and writers are static and get the store back through x. A missing group or value
  // gives def, and so does text that is not a number, such as a Rev of "x".
  static int ReadInt(const QString& g, const QString& v, int def, void* x) {
    auto& m = static_cast<MemStore*>(x)->groups;
    auto gi = m.find(g);
    if (gi == m.end() || !gi->second.count(v)) return def;
    bool ok = false;
    const int n = gi->second[v].toInt(&ok);
    return ok ? n : def;
  }
  static QString ReadString(const QString& g, const QString& v, const QString& def, void* x) {
    auto& m = static_cast<MemStore*>(x)->groups;
    auto gi = m.find(g);
    if (gi == m.end() || !gi->second.count(v)) return def;
    return gi->second[v];
  }
  static void WriteInt(const QString& g, const QString& v, int d, void* x) {
    static_cast<MemStore*>(x)->groups[g][v] = QString::number(d);
  }
  static void WriteString(const QString& g, const QString& v, const QString& d, void* x) {
    static_cast<MemStore*>(x)->groups[g][v] = d;
  }
  // Passes this as the context pointer that the callbacks receive as x.
  void Load(TCustomForm* f) { CustomLoadToolbarPositions(f, ReadInt, ReadString, this); }
  void Save(TCustomForm* f) { CustomSaveToolbarPositions(f, WriteInt, WriteString, this); }
};

// A form with a dragging top dock, a left dock, a fixed dock and bars.
struct Bars {
  // The order of creation is the component order, in which bars are saved and loaded: Funcbar,
  // GridBar, Toolbar. The expected registry text and the tests of failures part-way depend on it.
  Bars() {
    form = new TForm(nullptr);
    form->SetBounds(100, 100, 600, 400);
    top = new TDockEx(form, form);
    top->SetName("TopDock");
    left = new TDockEx(form, form);
    left->SetName("LeftDock");
    left->SetPosition(dpLeft);
    fixed = new TDockEx(form, form);
    fixed->SetName("FixedDock");
    fixed->SetPosition(dpBottom);
    // A dock that forbids dragging is saved as an empty name, and its bar gets back only its
    // visibility.
    fixed->SetAllowDrag(false);
    func = new FixedBar(form, 60, 20);
    func->SetName("Funcbar");
    func->SetDockedTo(fixed);
    grid = new FixedBar(form, 50, 20);
    grid->SetName("GridBar");
    grid->SetDockedTo(top);
    tools = new docking::TToolbarEx(form);
    tools->SetName("Toolbar");
    tools->SetDockedTo(left);
  }
  // The form owns the docks and bars, so deleting it frees them all.
  ~Bars() { delete form; }
  TForm* form;
  TDockEx *top, *left, *fixed;
  FixedBar *func, *grid;
  docking::TToolbarEx* tools;
};

// Replaces the work area with a fixed 1280 by 1024, so that floating places do not depend on the
// screen, and holds a settings folder for the files the store writes. The work area function is
// global, so the destructor has to put the old one back for later tests.
class TbPosTest : public ::testing::Test {
protected:
  TbPosTest() {
    savedArea_ = ToolWindowEnvironment().WorkAreaNearRect;
    ToolWindowEnvironment().WorkAreaNearRect = [](const QRect&) { return QRect(0, 0, 1280, 1024); };
  }
  ~TbPosTest() override { ToolWindowEnvironment().WorkAreaNearRect = savedArea_; }
  test_support::SettingsFolder settings_;
  std::function<QRect(const QRect&)> savedArea_;
};

TEST_F(TbPosTest, OnlyRevisionsTwoAndThreeAreUsed) {
  for (const char* rev : {"", "1", "4", "x"}) {
    Bars s;
    MemStore m;
    // The empty entry stands for a group without any Rev value.
    if (*rev) m.Set("GridBar", "Rev", rev);
    m.Set("GridBar", "Visible", "0");
    // A plus sign means floating. Had the group been used, the bar would be hidden and out of its
    // dock, so the two checks below show that it was skipped whole.
    m.Set("GridBar", "DockedTo", "+");
    m.Load(s.form);
    EXPECT_TRUE(s.grid->Visible()) << rev;
    EXPECT_EQ(s.grid->DockedTo(), s.top) << rev;
  }
}

TEST_F(TbPosTest, RevisionTwoRestoresAllButLastDockAndThreeAlsoThat) {
  for (int rev : {2, 3}) {
    Bars s;
    MemStore m;
    m.Set("GridBar", "Rev", QString::number(rev));
    m.Set("GridBar", "Visible", "1");
    m.Set("GridBar", "DockedTo", "+");
    m.Set("GridBar", "LastDock", "LeftDock");
    m.Set("GridBar", "DockRow", "2");
    m.Set("GridBar", "DockPos", "33");
    m.Set("GridBar", "FloatLeft", "300");
    m.Set("GridBar", "FloatTop", "200");
    m.Load(s.form);
    EXPECT_FALSE(s.grid->Docked());
    EXPECT_EQ(s.grid->DockRow(), 2);
    EXPECT_EQ(s.grid->DockPos(), 33);
    EXPECT_EQ(s.grid->geometry().topLeft(), QPoint(300, 200));
    // With revision 2 the stored LastDock is ignored, and the dock the bar was in before the load
    // stays.
    EXPECT_EQ(s.grid->LastDock(), rev == 3 ? s.left : s.top) << rev;
  }
}

TEST_F(TbPosTest, DocksThatAreGoneOrFixedRestoreOnlyTheVisibility) {
  // No dock, a name that does not exist, a dock that forbids dragging, and a real name in the
  // wrong case, since names are compared exactly.
  for (const char* to : {"", "NoSuchDock", "FixedDock", "topdock"}) {
    Bars s;
    MemStore m;
    m.Set("GridBar", "Rev", "3");
    m.Set("GridBar", "Visible", "0");
    m.Set("GridBar", "DockedTo", to);
    m.Set("GridBar", "DockRow", "5");
    m.Set("GridBar", "DockPos", "77");
    m.Load(s.form);
    EXPECT_FALSE(s.grid->Visible()) << to;
    EXPECT_EQ(s.grid->DockedTo(), s.top) << to;
    EXPECT_EQ(s.grid->DockRow(), 0) << to;
    // The arrangement of the dock decides the real position, so the test only makes sure that the
    // stored 77 was not taken.
    EXPECT_NE(s.grid->DockPos(), 77) << to;
  }
}

TEST_F(TbPosTest, ABarInAFixedDockIsSavedWithAnEmptyDockAndGetsOnlyItsVisibility) {
  Bars s;
  MemStore m;
  // Saves all bars first, so the group is complete and has a valid revision before single values
  // are changed.
  m.Save(s.form);
  EXPECT_EQ(m.groups["Funcbar"]["DockedTo"], "");
  EXPECT_EQ(m.groups["GridBar"]["DockedTo"], "TopDock");
  m.Set("Funcbar", "Visible", "0");
  m.Set("Funcbar", "DockRow", "3");
  Bars t;
  m.Load(t.form);
  // Visible is applied, while the stored row 3 is ignored because DockedTo is empty.
  EXPECT_FALSE(t.func->Visible());
  EXPECT_EQ(t.func->DockedTo(), t.fixed);
  EXPECT_EQ(t.func->DockRow(), 0);
}

TEST_F(TbPosTest, AnOffScreenFloatingPlaceComesBackOnScreen) {
  Bars s;
  MemStore m;
  m.Set("GridBar", "Rev", "3");
  m.Set("GridBar", "DockedTo", "+");
  m.Set("GridBar", "FloatLeft", "5000");
  m.Set("GridBar", "FloatTop", "-3000");
  m.Load(s.form);
  const QRect r = s.grid->geometry();
  // The whole window has to lie inside the work area, not just a corner of it.
  EXPECT_TRUE(QRect(0, 0, 1280, 1024).contains(r)) << r.x() << "," << r.y();
}

TEST_F(TbPosTest, RegistrySaveWritesTheTableInOrder) {
  Bars s;
  // Giving the bar the form as its parent makes it float, so DockedTo is saved as a plus sign
  // while LastDock still names the left dock.
  s.tools->SetParentComponent(s.form);
  s.tools->SetBounds(30, 40, s.tools->Width(), s.tools->Height());
  // Saved as FloatRightX, a value that the two FixedBars do not write.
  s.tools->SetFloatingWidth(70);
  RegSaveToolbarPositions(s.form, "Software\\Dorvain\\PX\\Toolbars");
  QFile f(QString::fromStdString(settings_ / "HKEY_CURRENT_USER.reg"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(f.readAll());
  // Component order, and in each group the order of the table.
  const char* golden =
      "PIXMORA REGISTRY 1\n"
      "[Software]\n"
      "[Software\\Dorvain]\n"
      "[Software\\Dorvain\\PX]\n"
      "[Software\\Dorvain\\PX\\Toolbars]\n"
      "[Software\\Dorvain\\PX\\Toolbars\\Funcbar]\n"
      "\"Rev\"=\"3\"\n"
      "\"Visible\"=\"1\"\n"
      "\"DockedTo\"=\"\"\n"
      "\"LastDock\"=\"FixedDock\"\n"
      "\"DockRow\"=\"0\"\n"
      "\"DockPos\"=\"0\"\n"
      "\"FloatLeft\"=\"0\"\n"
      "\"FloatTop\"=\"0\"\n"
      "[Software\\Dorvain\\PX\\Toolbars\\GridBar]\n"
      "\"Rev\"=\"3\"\n"
      "\"Visible\"=\"1\"\n"
      "\"DockedTo\"=\"TopDock\"\n"
      "\"LastDock\"=\"TopDock\"\n"
      "\"DockRow\"=\"0\"\n"
      "\"DockPos\"=\"0\"\n"
      "\"FloatLeft\"=\"0\"\n"
      "\"FloatTop\"=\"0\"\n"
      "[Software\\Dorvain\\PX\\Toolbars\\Toolbar]\n"
      "\"Rev\"=\"3\"\n"
      "\"Visible\"=\"1\"\n"
      "\"DockedTo\"=\"+\"\n"
      "\"LastDock\"=\"LeftDock\"\n"
      "\"DockRow\"=\"0\"\n"
      "\"DockPos\"=\"0\"\n"
      "\"FloatLeft\"=\"30\"\n"
      "\"FloatTop\"=\"40\"\n"
      "\"FloatRightX\"=\"70\"\n";
  // simplified() turns each run of white space into one blank on both sides, so blank lines and
  // line ends do not count, but the text and its order do.
  EXPECT_EQ(text.simplified(), QString::fromUtf8(golden).simplified()) << text.toStdString();
}

TEST_F(TbPosTest, RoundTripThroughTheStoreIntoANewForm) {
  {
    // The first form is gone before the second is made, so only the store can carry the positions
    // over.
    Bars s;
    s.grid->SetDockedTo(s.left);
    s.grid->SetDockRow(1);
    s.tools->SetParentComponent(s.form);
    s.tools->SetBounds(400, 300, s.tools->Width(), s.tools->Height());
    s.func->SetVisible(false);
    RegSaveToolbarPositions(s.form, "Software\\Dorvain\\PX\\Toolbars");
  }
  Bars t;
  RegLoadToolbarPositions(t.form, "Software\\Dorvain\\PX\\Toolbars");
  EXPECT_EQ(t.grid->DockedTo(), t.left);
  // The row comes back along with the dock, as GridBar was moved to the left dock before saving.
  EXPECT_EQ(t.grid->DockRow(), 1);
  EXPECT_FALSE(t.tools->Docked());
  EXPECT_EQ(t.tools->geometry().topLeft(), QPoint(400, 300));
  // A floating bar remembers the dock it came from, so it can return there.
  EXPECT_EQ(t.tools->LastDock(), t.left);
  EXPECT_FALSE(t.func->Visible());
  EXPECT_EQ(t.func->DockedTo(), t.fixed);
}

TEST_F(TbPosTest, ANamelessWindowRaisesAfterTheEarlierOnesAndEveryDockEndsItsUpdate) {
  Bars s;
  // Created after the three named bars and before "After", so it fails between them in component
  // order.
  auto* nameless = new FixedBar(s.form, 30, 20);
  nameless->SetDockedTo(s.top);
  auto* after = new FixedBar(s.form, 30, 20);
  after->SetName("After");
  after->SetDockedTo(s.top);
  MemStore m;
  try {
    m.Save(s.form);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(QString::fromUtf8(e.what()), docking::LoadStr(docking::STToolwinNameNotSet));
  }
  // Bars before the nameless one have been written and stay written; the one behind it was not
  // reached.
  EXPECT_EQ(m.groups.count("Toolbar"), 1u);
  EXPECT_EQ(m.groups.count("After"), 0u);

  // Now the load has to move a bar before it meets the nameless one.
  m.Set("Toolbar", "DockedTo", "TopDock");
  m.Set("Toolbar", "DockRow", "1");
  m.Set("After", "Rev", "3");
  m.Set("After", "Visible", "0");
  std::map<TDockEx*, int> arranged;
  // The hook runs when a dock arranges its bars, and here it just counts.
  for (TDockEx* d : {s.top, s.left, s.fixed}) d->ArrangeFaultForTest = [&arranged, d] { ++arranged[d]; };
  EXPECT_THROW(m.Load(s.form), Exception);
  // What was restored before the exception stays in place.
  EXPECT_EQ(s.tools->DockedTo(), s.top);
  EXPECT_TRUE(after->Visible());
  // The dock holds back its arrangement during the load. One run after the exception shows that
  // its update was ended all the same; otherwise it would stay blocked.
  EXPECT_EQ(arranged[s.top], 1);
  EXPECT_EQ(arranged[s.left], 0);   // it has no bar left to arrange
  EXPECT_EQ(arranged[s.fixed], 0);  // nothing changed there
  // The hooks refer to arranged, which is destroyed before s. They are taken off so that the docks
  // cannot call them while the form is being freed.
  for (TDockEx* d : {s.top, s.left, s.fixed}) d->ArrangeFaultForTest = nullptr;
}

TEST_F(TbPosTest, EachDockArrangesOncePerLoad) {
  Bars s;
  MemStore m;
  m.Save(s.form);
  m.Set("GridBar", "DockedTo", "LeftDock");
  m.Set("GridBar", "DockRow", "1");
  // GridBar comes into the left dock and Toolbar moves within it: two changes for which the dock
  // must arrange only once.
  m.Set("Toolbar", "DockPos", "30");
  std::map<TDockEx*, int> arranged;
  for (TDockEx* d : {s.top, s.left, s.fixed}) d->ArrangeFaultForTest = [&arranged, d] { ++arranged[d]; };
  m.Load(s.form);
  EXPECT_EQ(arranged[s.left], 1);  // two bars changed there
  // No value of the bar in this dock differs from what it has, so nothing is arranged.
  EXPECT_EQ(arranged[s.fixed], 0);
  for (TDockEx* d : {s.top, s.left, s.fixed}) d->ArrangeFaultForTest = nullptr;
  EXPECT_EQ(s.grid->DockedTo(), s.left);
}

TEST_F(TbPosTest, ADraggingDockWithoutANameRaises) {
  Bars s;
  // A saved position refers to its dock by name, so a dock that allows dragging cannot be saved
  // without one.
  s.top->SetName("");
  MemStore m;
  try {
    m.Save(s.form);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(QString::fromUtf8(e.what()), docking::LoadStr(docking::STToolwinDockedToNameNotSet));
  }
  // Funcbar comes first and sits in the fixed dock, so its group is written before GridBar raises.
  EXPECT_EQ(m.groups.count("Funcbar"), 1u);
}

TEST_F(TbPosTest, IniPairUsesTheSectionPrefix) {
  const QString file = QString::fromStdString(settings_ / "bars.ini");
  {
    Bars s;
    s.grid->SetDockedTo(s.left);
    // The section is the prefix directly followed by the bar's name.
    IniSaveToolbarPositions(s.form, file, "Bar.");
  }
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(f.readAll());
  EXPECT_TRUE(text.contains("[Bar.GridBar]")) << text.toStdString();
  EXPECT_TRUE(text.contains("DockedTo=LeftDock")) << text.toStdString();
  Bars t;
  // No section starts with this prefix, so the load changes nothing and raises nothing.
  IniLoadToolbarPositions(t.form, file, "Other.");
  EXPECT_EQ(t.grid->DockedTo(), t.top);
  IniLoadToolbarPositions(t.form, file, "Bar.");
  EXPECT_EQ(t.grid->DockedTo(), t.left);
}

TEST_F(TbPosTest, ExVariantsTakeTheStoresRootsOnly) {
  {
    Bars s;
    s.grid->SetDockedTo(s.left);
    RegSaveToolbarPositionsEx(s.form, HKEY_LOCAL_MACHINE, "Software\\Bars");
    // Saving to a root the store does not have raises, so the loss is not silent.
    EXPECT_THROW(RegSaveToolbarPositionsEx(s.form, HKEY_USERS, "Software\\Bars"), ERegistryException);
  }
  EXPECT_TRUE(QFile::exists(QString::fromStdString(settings_ / "HKEY_LOCAL_MACHINE.reg")));
  Bars t;
  // Loading from such a root is quiet and leaves the bars where they are.
  RegLoadToolbarPositionsEx(t.form, HKEY_USERS, "Software\\Bars");
  EXPECT_EQ(t.grid->DockedTo(), t.top);
  // The variant without a root reads the current user's part, where nothing was saved, so this
  // also shows that the roots are kept apart.
  RegLoadToolbarPositions(t.form, "Software\\Bars");
  EXPECT_EQ(t.grid->DockedTo(), t.top);
  RegLoadToolbarPositionsEx(t.form, HKEY_LOCAL_MACHINE, "Software\\Bars");
  EXPECT_EQ(t.grid->DockedTo(), t.left);
}

}  // namespace

}  // namespace tbpos_test
