// A popup menu whose items can start a new column. Qt's menu begins a column
// only where the last one reaches the bottom of the screen; a column break is
// a spacer action placed before the item that starts the column, sized while
// the menu is shown to fill the rest of its column. The spacer is a separator
// widget: keys and the pointer pass over it, and the menu is as tall as its
// tallest column.
#pragma once

#include <QMenu>

class QWidgetAction;

namespace platform {

class TColumnMenu : public QMenu {
  Q_OBJECT
public:
  explicit TColumnMenu(QWidget* parent = nullptr);

  // A new spacer; inserted before an action of a TColumnMenu, that action
  // starts a column. Hidden, it breaks nothing.
  static QWidgetAction* NewColumnBreak(QObject* owner);
  static bool IsColumnBreak(const QAction* action);
  // A barred break draws a line down the gap before its column.
  static void SetBarred(QWidgetAction* spacer, bool barred);

  QSize sizeHint() const override;

protected:
  void actionEvent(QActionEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  bool HasBreaks() const;
  bool InOneColumn() const;
  // Sizes each spacer to the rest of its column, in order.
  void FillColumns();
  // Every spacer without height: the menu lays out as one column (Qt moves a
  // menu of several columns to the top of the screen as it places it).
  void EmptyColumns();
  void SetBreakHeight(QWidgetAction* spacer, int height);
  // Qt has made columns of its own where the one column ran off the screen,
  // and so placed the menu at the top of the screen: it goes back beside
  // what opened it, a menu bar's title or a menu's item.
  void PlaceBesideOpener();
  // The tallest height for the spacer at which it stays in the column of the
  // item before it.
  int RestOfColumn(QWidgetAction* spacer, QRect before);

  bool filled_ = false;
  bool arranging_ = false;
};

}  // namespace platform
