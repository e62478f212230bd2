#include <gtest/gtest.h>

#include <QPointer>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/exceptions.h"
#include "platform/forms.h"
#include "platform/stdctrls.h"

namespace component_test {

using namespace platform;

namespace {

// Records what the component model tells it.
class Probe : public TNonVisualComponent {
public:
  Probe(TComponent* owner, std::vector<std::string>* log, const char* name) : TNonVisualComponent(owner), log_(log) {
    SetName(QString::fromLatin1(name));
  }
  ~Probe() override { log_->push_back("free " + Name().toStdString()); }
  void Notification(TComponent* c, TOperation op) override {
    if (op == opRemove) log_->push_back(Name().toStdString() + " sees " + c->Name().toStdString() + " go");
    TNonVisualComponent::Notification(c, op);
  }
  void Loaded() override {
    log_->push_back(Name().toStdString() + " loaded" + (Loading() ? " while loading" : ""));
    TNonVisualComponent::Loaded();
  }

private:
  std::vector<std::string>* log_;
};

}  // namespace

TEST(Component, FindComponentIgnoresCaseAndQtParentage) {
  TForm main(nullptr);
  main.SetName("MainForm");
  // A floating bar: a top-level window of its own, owned by the main form.
  auto* bar = new TForm(&main);
  bar->SetName("ToolsBar");
  auto* label = new TLabel(&main, &main);
  label->SetName("Label1");

  EXPECT_EQ(bar->Widget()->parentWidget(), nullptr);
  EXPECT_EQ(main.FindComponent("toolsbar"), bar);
  EXPECT_EQ(main.FindComponent("LABEL1"), label);
  EXPECT_EQ(main.FindComponent("Nothing"), nullptr);
  EXPECT_EQ(main.FindComponent(""), nullptr);
  EXPECT_EQ(bar->Owner(), &main);
  EXPECT_EQ(bar->ComponentIndex(), 0);
  EXPECT_EQ(label->ComponentIndex(), 1);
}

TEST(Component, OwnerFreesWhatItOwnsAndQtParentsTellTheOwner) {
  QPointer<QWidget> bar, label;
  auto* main = new TForm(nullptr);
  {
    auto* other = new TForm(nullptr);
    // Owned by main, shown on other: freeing other frees it, and main forgets it.
    auto* onOther = new TLabel(main, other);
    EXPECT_EQ(main->ComponentCount(), 1);
    delete other;
    EXPECT_EQ(main->ComponentCount(), 0);
    (void)onOther;
  }
  bar = new TForm(main);
  label = new TLabel(main, main);
  delete main;
  EXPECT_TRUE(bar.isNull());
  EXPECT_TRUE(label.isNull());
}

TEST(Component, FreeNotificationsReachOtherOwnersAndSiblingsHearRemovals) {
  std::vector<std::string> log;
  Probe owner(nullptr, &log, "Owner");
  auto* watcher = new Probe(&owner, &log, "Watcher");
  auto* sibling = new Probe(&owner, &log, "Sibling");
  Probe elsewhere(nullptr, &log, "Elsewhere");
  auto* far = new Probe(&elsewhere, &log, "Far");
  watcher->FreeNotification(far);

  delete far;
  delete sibling;
  const std::vector<std::string> expected = {
      "Watcher sees Far go",  // free notification across owners
      "free Far",
      "Elsewhere sees Far go",  // its owner, when it is taken out
      "free Sibling",
      "Owner sees Sibling go",  // the owner and everything it owns hear of it
      "Watcher sees Sibling go",
  };
  ASSERT_GE(log.size(), expected.size());
  for (const std::string& line : expected) EXPECT_NE(std::find(log.begin(), log.end(), line), log.end()) << line;
  // The free notification is two-sided: freeing the watcher later must not
  // touch Far again.
  delete watcher;
  EXPECT_EQ(owner.ComponentCount(), 0);
}

TEST(Component, AnOwnerFreeingItsComponentsTellsOnlyOfTheWatchedOnes) {
  std::vector<std::string> log;
  auto* owner = new Probe(nullptr, &log, "Owner");
  new Probe(owner, &log, "First");
  auto* watched = new Probe(owner, &log, "Watched");
  new Probe(owner, &log, "Plain");
  Probe outside(nullptr, &log, "Outside");
  outside.FreeNotification(watched);

  delete owner;  // frees Plain, then Watched, then First
  const auto has = [&](const char* line) { return std::find(log.begin(), log.end(), line) != log.end(); };
  EXPECT_TRUE(has("Outside sees Watched go"));
  // A watched component still tells its siblings: one of them may hold it.
  EXPECT_TRUE(has("First sees Watched go"));
  EXPECT_TRUE(has("free Plain"));
  EXPECT_FALSE(has("First sees Plain go"));
  EXPECT_FALSE(has("Watched sees Plain go"));
  // Taken out all the same.
  EXPECT_TRUE(has("free First"));
}

TEST(Component, NamesAreIdentifiersUniqueIgnoringCase) {
  TForm form(nullptr);
  auto* a = new TLabel(&form);
  auto* b = new TLabel(&form);
  a->SetName("OkBtn");
  EXPECT_THROW(b->SetName("OKBTN"), EComponentError);
  EXPECT_THROW(b->SetName("2nd"), EComponentError);
  EXPECT_THROW(b->SetName("Ok Btn"), EComponentError);
  EXPECT_EQ(b->Name(), "");
  b->SetName("_Cancel2");
  EXPECT_EQ(b->Widget()->objectName(), "_Cancel2");
  // Taking a named component into an owner that has the name already fails.
  TForm other(nullptr);
  auto* c = new TLabel(&other);
  c->SetName("OkBtn");
  EXPECT_THROW(form.InsertComponent(c), EComponentError);
  EXPECT_EQ(c->Owner(), &other);
}

TEST(Component, EndLoadRunsLoadedRootFirstThenOwnedInCreationOrder) {
  std::vector<std::string> log;
  Probe root(nullptr, &log, "Root");
  root.BeginLoad();
  auto* first = new Probe(&root, &log, "First");
  auto* inner = new Probe(first, &log, "Inner");
  new Probe(&root, &log, "Second");
  EXPECT_TRUE(first->Loading());
  EXPECT_TRUE(inner->Loading());
  root.EndLoad();
  const std::vector<std::string> expected = {"Root loaded", "First loaded", "Inner loaded", "Second loaded"};
  EXPECT_EQ(log, expected);
  EXPECT_FALSE(first->Loading());
  // Made after loading: not loading.
  auto* late = new Probe(&root, &log, "Late");
  EXPECT_FALSE(late->Loading());
}

TEST(Component, ClassNameIsTheClassLibraryName) {
  TComboBox combo(nullptr);
  TForm form(nullptr);
  EXPECT_EQ(combo.ClassName(), "TComboBox");
  EXPECT_EQ(ClassName(&form), "TForm");
  EXPECT_EQ(ClassName(nullptr), "");
}

}  // namespace component_test
