// The class library's tree view over QTreeWidget: nodes with a text, an
// image index for the normal and the selected look, and a Data string of
// the owner's; OnExpanding before a node opens and OnChanging before the
// selection moves, either able to refuse.
#pragma once

#include <QIcon>
#include <QList>
#include <QTreeWidget>
#include <functional>

#include "platform/controls.h"

namespace platform {

class TTreeView;

class TTreeNode : public QTreeWidgetItem {
public:
  QString Text() const { return text(0); }
  void SetText(const QString& v) { setText(0, v); }
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int v);
  int SelectedIndex() const { return selectedIndex_; }
  void SetSelectedIndex(int v);
  // What the owner keeps with the node (the browser: the folder's path).
  QString Data;

  TTreeNode* Parent() const { return static_cast<TTreeNode*>(parent()); }
  int Count() const { return childCount(); }
  TTreeNode* Item(int Index) const { return static_cast<TTreeNode*>(child(Index)); }
  bool HasChildren() const { return childCount() > 0; }
  // Deletes the children (the view's selection moves off them first).
  void DeleteChildren();
  bool Expanded() const { return isExpanded(); }
  // OnExpanding first; a refusal leaves the node closed.
  void Expand(bool Recurse);
  void Collapse(bool Recurse);
  TTreeView* TreeView() const;

private:
  friend class TTreeView;
  void UpdateIcon();
  int imageIndex_ = -1;
  int selectedIndex_ = -1;
};

using TTVExpandingEvent = std::function<void(TComponent* Sender, TTreeNode* Node, bool& AllowExpansion)>;
using TTVChangingEvent = std::function<void(TComponent* Sender, TTreeNode* Node, bool& AllowChange)>;
using TTVChangedEvent = std::function<void(TComponent* Sender, TTreeNode* Node)>;

class TTreeView : public QTreeWidget, public TControl {
  Q_OBJECT
  PLATFORM_CONTROL_PROPERTIES
  PLATFORM_COLOR_PROPERTIES
  Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
public:
  explicit TTreeView(TComponent* AOwner, QWidget* AParent = nullptr);

  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v) { readOnly_ = v; }
  // The pictures ImageIndex and SelectedIndex name.
  void SetImages(const QList<QIcon>& images);
  const QList<QIcon>& Images() const { return images_; }

  // Nodes: a root (Parent null) or a child, added last.
  TTreeNode* AddChild(TTreeNode* Parent, const QString& Text);
  int RootCount() const { return topLevelItemCount(); }
  TTreeNode* Root(int Index) const { return static_cast<TTreeNode*>(topLevelItem(Index)); }
  void Clear();

  // The selected node; setting it runs OnChanging first, OnChange after.
  TTreeNode* Selected() const { return selected_; }
  void SetSelected(TTreeNode* Node);

  TTVExpandingEvent OnExpanding;
  TTVChangingEvent OnChanging;
  TTVChangedEvent OnChange;

protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
  friend class TTreeNode;
  bool AllowExpand(TTreeNode* node);
  void Moved(TTreeNode* node);

  QList<QIcon> images_;
  TTreeNode* selected_ = nullptr;
  int expanding_ = 0;
  int moving_ = 0;
  bool readOnly_ = false;
};

}  // namespace platform
