// The tree view and the splitter: OnExpanding runs before a node opens and
// may refuse; OnChanging runs before the selection moves (by code or by
// the user) and may refuse; deleting the selected node's branch leaves no
// selection behind; a splitter resizes its neighbour within both sides'
// minimum sizes.
#include <gtest/gtest.h>

#include <QTest>

#include "platform/extctrls.h"
#include "platform/forms.h"
#include "platform/splitter.h"
#include "platform/treeview.h"

namespace treeview_test {

using namespace platform;

namespace {

// Builds a form holding a two-node tree whose two handlers write each request to a shared log and
// then obey one refuse flag. Tests flip the flag between calls and compare the whole log at the
// end, so a handler that runs too often, too late or not at all shows up. Both lambdas capture
// this, so a Tree has to stay where it was constructed.
struct Tree {
  Tree() {
    view = new TTreeView(&form, &form);
    view->SetBounds(0, 0, 200, 200);
    a = view->AddChild(nullptr, QStringLiteral("a"));
    b = view->AddChild(nullptr, QStringLiteral("b"));
    view->AddChild(a, QString());  // so it can open
    view->OnChanging = [this](TComponent*, TTreeNode* node, bool& allow) {
      // Selected() is read while the handler runs, so "from" names the old selection only if the
      // event comes before the move. Refused requests are logged too.
      log.push_back("changing " + (node ? node->Text() : QStringLiteral("none")).toStdString() + " from " +
                    (view->Selected() ? view->Selected()->Text() : QStringLiteral("none")).toStdString());
      allow = !refuse;
    };
    view->OnExpanding = [this](TComponent*, TTreeNode* node, bool& allow) {
      log.push_back("expanding " + node->Text().toStdString());
      if (refuse) {
        allow = false;
        return;
      }
      // The nameless child gives way to a1 and a2 on each allowed opening; a refusal returns
      // earlier and leaves it, so Count() stays 1.
      node->DeleteChildren();
      view->AddChild(node, QStringLiteral("a1"));
      view->AddChild(node, QStringLiteral("a2"));
    };
  }
  TForm form{nullptr};
  TTreeView* view;
  TTreeNode *a, *b;
  std::vector<std::string> log;
  bool refuse = false;
};

TEST(TreeView, ExpandingRunsFirstAndMayRefuse) {
  Tree t;
  t.refuse = true;
  t.a->Expand(false);
  EXPECT_FALSE(t.a->Expanded());
  EXPECT_EQ(t.a->Count(), 1);
  t.refuse = false;
  t.a->Expand(false);
  EXPECT_TRUE(t.a->Expanded());
  ASSERT_EQ(t.a->Count(), 2);
  EXPECT_EQ(t.a->Item(1)->Text(), QStringLiteral("a2"));
  // The user's click on the arrow goes the same way.
  t.a->Collapse(false);
  t.view->expandItem(t.a);
  EXPECT_EQ(t.log, (std::vector<std::string>{"expanding a", "expanding a", "expanding a"}));
}

TEST(TreeView, ChangingRunsBeforeTheSelectionMovesAndMayRefuse) {
  Tree t;
  t.view->SetSelected(t.b);
  EXPECT_EQ(t.view->Selected(), t.b);
  t.refuse = true;
  t.view->SetSelected(t.a);
  EXPECT_EQ(t.view->Selected(), t.b);
  // By the keyboard, refused: the current item goes back.
  t.form.Show();
  t.view->setFocus();
  // Node a is closed, so the row above b is a itself.
  QTest::keyClick(t.view, Qt::Key_Up);
  EXPECT_EQ(t.view->Selected(), t.b);
  EXPECT_EQ(t.view->currentItem(), t.b);
  t.refuse = false;
  QTest::keyClick(t.view, Qt::Key_Up);
  EXPECT_EQ(t.view->Selected(), t.a);
  // One entry for the first selection of b, then three tries at a: by code and by key refused, by
  // key allowed.
  EXPECT_EQ(t.log, (std::vector<std::string>{"changing b from none", "changing a from b", "changing a from b",
                                             "changing a from b"}));
}

TEST(TreeView, DeletingTheSelectedBranchLeavesNoSelection) {
  Tree t;
  t.a->Expand(false);
  // Item(0) is fetched after Expand because the handler has just replaced the children; here it is
  // a1.
  t.view->SetSelected(t.a->Item(0));
  t.log.clear();
  t.a->DeleteChildren();
  EXPECT_EQ(t.view->Selected(), nullptr);
  EXPECT_TRUE(t.log.empty()) << "no change of the user's";
  t.view->SetImages({QIcon(), QIcon()});
  t.b->SetImageIndex(0);
  t.b->SetSelectedIndex(1);
  t.view->SetSelected(t.b);
  // Being selected, with a selected index of 1, leaves the ordinary image index at 0.
  EXPECT_EQ(t.b->ImageIndex(), 0);
}

TEST(Splitter, ResizesItsNeighbourWithinTheMinimumSizes) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 400, 200);
  auto* body = new TPanel(&form, &form);
  body->SetBevelOuter(bvNone);
  body->SetBounds(0, 0, 400, 200);
  auto* left = new TPanel(&form, body);
  left->SetBounds(0, 0, 100, 200);
  left->SetAlign(alLeft);
  auto* splitter = new TSplitter(&form, body);
  splitter->SetBounds(100, 0, 3, 200);
  splitter->SetAlign(alLeft);
  auto* client = new TPanel(&form, body);
  client->SetAlign(alClient);
  left->Widget()->setMinimumWidth(80);
  client->Widget()->setMinimumWidth(168);
  EXPECT_EQ(splitter->ResizedControl(), left);
  EXPECT_EQ(splitter->Cursor(), crHSplit);

  splitter->MoveBy(50);
  EXPECT_EQ(left->Width(), 150);
  EXPECT_EQ(splitter->Left(), 150);
  // 150 + 500 would be 650; the stop is 400 - 3 - 168 = 229.
  splitter->MoveBy(500);
  EXPECT_EQ(client->Width(), 168) << "the other side keeps its minimum";
  EXPECT_EQ(left->Width(), 400 - 3 - 168);
  splitter->MoveBy(-1000);
  EXPECT_EQ(left->Width(), 80);
  splitter->SetMinSize(90);
  // 80 - 5 = 75 lies below both minimums, 80 and 90, so the larger one decides, and the panel
  // grows although the move is negative.
  splitter->MoveBy(-5);
  EXPECT_EQ(left->Width(), 90) << "MinSize when it is the larger";
}

}  // namespace

}  // namespace treeview_test
