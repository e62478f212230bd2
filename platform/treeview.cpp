/*
 * Keeps the tree's own idea of the selected node, selected_, beside Qt's current item, and puts
 * refusable events in front of selecting and expanding. User actions arrive through Qt's
 * currentChanged and itemExpanded after Qt has acted, so a refusal there is undone; calls from
 * code ask first and then act. The counters moving_ and expanding_ mark changes made by this code,
 * so that the Qt callbacks don't raise the events a second time.
 */
#include "platform/treeview.h"

#include <QHeaderView>

#include "platform/exceptions.h"

namespace platform {

// --- TTreeNode

void TTreeNode::SetImageIndex(int v) {
  imageIndex_ = v;
  UpdateIcon();
}

void TTreeNode::SetSelectedIndex(int v) {
  selectedIndex_ = v;
  UpdateIcon();
}

TTreeView* TTreeNode::TreeView() const { return dynamic_cast<TTreeView*>(treeWidget()); }

void TTreeNode::UpdateIcon() {
  TTreeView* tree = TreeView();
  if (!tree) return;
  // The selected look applies only to the selected node and only if it has its own index;
  // otherwise the normal one is used. An index of -1 or past the end of the list gives an empty
  // icon.
  const int index = tree->selected_ == this && selectedIndex_ >= 0 ? selectedIndex_ : imageIndex_;
  setIcon(0, index >= 0 && index < tree->images_.size() ? tree->images_[index] : QIcon());
}

void TTreeNode::DeleteChildren() {
  TTreeView* tree = TreeView();
  // Qt moves its current item off the deleted ones; that is no change of
  // the user's.
  if (tree) ++tree->moving_;
  // Walks up from the selected node: if an ancestor, or the node itself, is a child of this one,
  // the selection is about to be deleted and is dropped first.
  for (TTreeNode* n = tree ? tree->selected_ : nullptr; n; n = n->Parent())
    if (n->Parent() == this) {
      tree->selected_ = nullptr;
      break;
    }
  while (childCount() > 0) delete takeChild(childCount() - 1);
  if (tree) --tree->moving_;
}

void TTreeNode::Expand(bool Recurse) {
  TTreeView* tree = TreeView();
  if (tree && !isExpanded()) {
    // A refusal also ends the recursion here. A node that is already open isn't asked about again,
    // but its children still are.
    if (!tree->AllowExpand(this)) return;
    ++tree->expanding_;
    setExpanded(true);
    --tree->expanding_;
  }
  if (Recurse)
    for (int i = 0; i < Count(); ++i) Item(i)->Expand(true);
}

void TTreeNode::Collapse(bool Recurse) {
  setExpanded(false);
  if (Recurse)
    for (int i = 0; i < Count(); ++i) Item(i)->Collapse(true);
}

// --- TTreeView

TTreeView::TTreeView(TComponent* AOwner, QWidget* AParent) : QTreeWidget(AParent), TControl(this, AOwner) {
  resize(121, 97);
  SetClickOnMouseUp(false);
  InitColor(clWindow, false);
  setColumnCount(1);
  setHeaderHidden(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Qt signals after the node has opened, so a refusal closes it again. A nonzero expanding_ means
  // that Expand has already asked.
  connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    if (expanding_ > 0) return;
    Guarded(this, [this, item] {
      auto* node = static_cast<TTreeNode*>(item);
      if (AllowExpand(node)) return;
      ++expanding_;
      node->setExpanded(false);
      --expanding_;
    });
  });
}

void TTreeView::SetImages(const QList<QIcon>& images) {
  images_ = images;
  QTreeWidgetItemIterator it(this);
  for (; *it; ++it) static_cast<TTreeNode*>(*it)->UpdateIcon();
}

TTreeNode* TTreeView::AddChild(TTreeNode* Parent, const QString& Text) {
  auto* node = new TTreeNode;
  node->SetText(Text);
  if (Parent) Parent->addChild(node);
  else addTopLevelItem(node);
  return node;
}

void TTreeView::Clear() {
  ++moving_;
  // Cleared before the nodes are deleted, so selected_ never points to a freed node; OnChange
  // isn't run.
  selected_ = nullptr;
  clear();
  --moving_;
}

bool TTreeView::AllowExpand(TTreeNode* node) {
  bool allow = true;
  if (OnExpanding) OnExpanding(this, node, allow);
  return allow;
}

void TTreeView::SetSelected(TTreeNode* Node) {
  if (Node == selected_) return;
  bool allow = true;
  if (OnChanging) OnChanging(this, Node, allow);
  if (!allow) return;
  ++moving_;
  setCurrentItem(Node);
  --moving_;
  Moved(Node);
}

void TTreeView::Moved(TTreeNode* node) {
  TTreeNode* old = selected_;
  // Must come before the icon updates, because UpdateIcon compares each node with selected_.
  // OnChange runs last and sees the finished state.
  selected_ = node;
  if (old) old->UpdateIcon();
  if (node) node->UpdateIcon();
  if (OnChange) OnChange(this, node);
}

void TTreeView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTreeWidget::currentChanged(current, previous);
  if (moving_ > 0) return;
  auto* node = static_cast<TTreeNode*>(itemFromIndex(current));
  if (node == selected_) return;
  Guarded(this, [this, node] {
    bool allow = true;
    if (OnChanging) OnChanging(this, node, allow);
    if (allow) {
      Moved(node);
      return;
    }
    // Qt's current item has already moved, so a refusal moves it back to selected_, without asking
    // again.
    ++moving_;
    setCurrentItem(selected_);
    --moving_;
  });
}

}  // namespace platform

#include "moc_treeview.cpp"
