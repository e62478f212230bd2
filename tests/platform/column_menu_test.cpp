// Menus whose items start new columns: the item after a break heads the next
// column wherever the screen ends the columns before it, keys move down
// through a break and across the columns, the pointer finds nothing in the
// space a break leaves, and the menu is no taller than its tallest column.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QTest>

#include "platform/column_menu.h"
#include "platform/forms.h"
#include "platform/menus.h"

namespace column_menu_test {

using namespace platform;

namespace {

// A popup menu of `count` items, a separator before item separatorAt + 1,
// and a break on the twenty-first, the forty-first and so on.
class Menu {
public:
  explicit Menu(int count, int fontPixels = 0, int separatorAt = 4) : form(nullptr), popup(new TPopupMenu(&form)) {
    if (fontPixels > 0) {
      QFont font = popup->Menu()->font();
      font.setPixelSize(fontPixels);
      popup->Menu()->setFont(font);
    }
    for (int i = 0; i < count; ++i) {
      if (i == separatorAt) popup->Items()->Add(NewItem(QStringLiteral("-")));
      TMenuItem* item = NewItem(QStringLiteral("Item %1").arg(i + 1));
      item->OnClick = [this](TComponent*) { ++clicks; };
      if (i > 0 && i % 20 == 0) item->SetBreak(mbBarBreak);
      popup->Items()->Add(item);
      items.push_back(item);
    }
  }
  ~Menu() { popup->Menu()->hide(); }

  TMenuItem* NewItem(const QString& caption) {
    auto* item = new TMenuItem(&form);
    item->SetCaption(caption);
    return item;
  }
  QMenu* Shown(QPoint at = {10, 10}) {
    QMenu* menu = popup->Menu();
    menu->popup(at);
    for (int i = 0; i < 50 && !menu->isVisible(); ++i) QTest::qWait(10);
    QApplication::processEvents();
    return menu;
  }
  QRect At(int i) const { return popup->Menu()->actionGeometry(items[std::size_t(i)]->Action()); }

  TForm form;
  TPopupMenu* popup;
  std::vector<TMenuItem*> items;
  int clicks = 0;
};

// Where the items are: each shown within the menu, none over another, the
// items of a column one below the other.
void ExpectSoundColumns(const Menu& m) {
  const QRect inside = m.popup->Menu()->rect();
  const int top = m.At(0).top();
  for (std::size_t i = 0; i < m.items.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "item " << i + 1);
    if (!m.items[i]->Visible()) continue;
    const QRect r = m.At(int(i));
    ASSERT_FALSE(r.isNull());
    EXPECT_TRUE(inside.contains(r)) << r.x() << "," << r.y() << " in " << inside.width() << "x" << inside.height();
    if (i == 0 || !m.items[i - 1]->Visible()) continue;
    const QRect last = m.At(int(i) - 1);
    if (r.left() == last.left()) EXPECT_GE(r.top(), last.bottom() + 1);
    else EXPECT_EQ(r.top(), top) << "a column starts at the top";
    EXPECT_GE(r.left(), last.left());
  }
}

TEST(ColumnMenus, TheItemAfterABreakHeadsTheNextColumn) {
  const int screen = QGuiApplication::primaryScreen()->availableGeometry().height();
  const struct {
    const char* what;
    int count, fontPixels;
  } cases[] = {
      {"two columns", 30, 0},
      {"three", 50, 0},
      // Twenty items do not fit: the screen ends columns of its own, and each
      // break still ends the one it is in.
      {"a short screen", 45, screen / 14},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    Menu m(k.count, k.fontPixels);
    QMenu* menu = m.Shown();
    ASSERT_TRUE(menu->isVisible());
    ExpectSoundColumns(m);
    int tallest = 0;
    for (int i = 0; i < k.count; ++i) tallest = std::max(tallest, m.At(i).bottom());
    for (int i = 20; i < k.count; i += 20) {
      SCOPED_TRACE(::testing::Message() << "item " << i + 1);
      EXPECT_EQ(m.At(i).top(), m.At(0).top());
      EXPECT_GT(m.At(i).left(), m.At(i - 1).left());
    }
    // As tall as the tallest column and its frame.
    EXPECT_GT(menu->height(), tallest);
    EXPECT_LE(menu->height(), tallest + 8);
    EXPECT_LE(menu->height(), screen);
    if (k.count == 30) {
      // The first column is the tallest; the menu opens where it was asked.
      EXPECT_EQ(tallest, m.At(19).bottom());
      EXPECT_EQ(menu->y(), 10);
    }
  }
}

TEST(ColumnMenus, KeysGoThroughTheBreakAndAcrossTheColumnsAndThePointerFindsNothingBelowIt) {
  // The separator in the second column makes it the taller.
  Menu m(45, 0, 30);
  m.items[22]->SetCaption(QStringLiteral("&Zebra"));
  QMenu* menu = m.Shown();
  ASSERT_TRUE(menu->isVisible());
  auto active = [&] {
    for (std::size_t i = 0; i < m.items.size(); ++i)
      if (menu->activeAction() == m.items[i]->Action()) return int(i) + 1;
    return menu->activeAction() ? -1 : 0;
  };
  menu->setActiveAction(m.items[19]->Action());
  QTest::keyClick(menu, Qt::Key_Down);
  EXPECT_EQ(active(), 21);
  QTest::keyClick(menu, Qt::Key_Up);
  EXPECT_EQ(active(), 20);
  // Side by side.
  menu->setActiveAction(m.items[2]->Action());
  QTest::keyClick(menu, Qt::Key_Right);
  EXPECT_EQ(active(), 23);
  QTest::keyClick(menu, Qt::Key_Left);
  EXPECT_EQ(active(), 3);
  // The room below the twentieth item is no item.
  const QPoint below(m.At(19).center().x(), m.At(19).bottom() + 3);
  ASSERT_LT(below.y(), menu->height());
  QTest::mouseClick(menu, Qt::LeftButton, {}, below);
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(m.clicks, 0);
  // A mnemonic in the second column clicks its item.
  QTest::keyClick(menu, Qt::Key_Z);
  EXPECT_EQ(m.clicks, 1);
  EXPECT_FALSE(menu->isVisible());
}

TEST(ColumnMenus, ABarredBreakDrawsALineDownTheGapBeforeItsColumn) {
  for (TMenuBreak kind : {mbBarBreak, mbBreak}) {
    SCOPED_TRACE(int(kind));
    Menu m(30);
    m.items[20]->SetBreak(kind);
    QMenu* menu = m.Shown();
    const QImage shot = menu->grab().toImage();
    const QColor line = menu->palette().color(QPalette::Mid);
    const int x = m.At(20).left() - 1;
    for (int y : {m.At(20).top(), m.At(25).center().y(), m.At(19).bottom()})
      EXPECT_EQ(shot.pixelColor(x, y) == line, kind == mbBarBreak) << y;
  }
}

// Fifty items in one column run off the screen, and Qt, making columns of
// its own, would open the menu at the top of the screen: it opens beside its
// item.
TEST(ColumnMenus, ASubMenuThatRanOffTheScreenOpensBesideItsItem) {
  Menu m(5);
  TMenuItem* sub = m.items[3];
  for (int i = 0; i < 50; ++i) {
    TMenuItem* item = m.NewItem(QStringLiteral("Sub %1").arg(i + 1));
    if (i > 0 && i % 20 == 0) item->SetBreak(mbBarBreak);
    sub->Add(item);
  }
  QMenu* menu = m.Shown({10, 40});
  menu->setActiveAction(sub->Action());
  QTest::keyClick(menu, Qt::Key_Right);
  QMenu* subMenu = sub->SubMenu();
  for (int i = 0; i < 50 && !subMenu->isVisible(); ++i) QTest::qWait(10);
  ASSERT_TRUE(subMenu->isVisible());
  const int itemTop = menu->mapToGlobal(menu->actionGeometry(sub->Action()).topLeft()).y();
  EXPECT_EQ(subMenu->y(), itemTop);
  EXPECT_EQ(subMenu->actionGeometry(sub->Items(20)->Action()).top(),
            subMenu->actionGeometry(sub->Items(0)->Action()).top());
  EXPECT_EQ(subMenu->actionGeometry(sub->Items(40)->Action()).top(),
            subMenu->actionGeometry(sub->Items(0)->Action()).top());
  subMenu->hide();
}

TEST(ColumnMenus, TheBreakGoesWithItsItem) {
  Menu m(30);
  // Hidden, its break goes too: one column.
  m.items[20]->SetVisible(false);
  QMenu* menu = m.Shown();
  ExpectSoundColumns(m);
  EXPECT_EQ(m.At(21).left(), m.At(0).left());
  menu->hide();
  // An item put before it ends the first column; one taken out of the menu
  // leaves no break behind.
  m.items[20]->SetVisible(true);
  TMenuItem* added = m.NewItem(QStringLiteral("Added"));
  m.popup->Items()->Insert(m.items[20]->MenuIndex(), added);
  m.Shown();
  EXPECT_EQ(m.At(20).top(), m.At(0).top());
  const QRect a = menu->actionGeometry(added->Action());
  EXPECT_EQ(a.left(), m.At(19).left());
  EXPECT_EQ(a.top(), m.At(19).bottom() + 1);
  menu->hide();
  m.popup->Items()->Remove(m.items[20]);
  m.Shown();
  EXPECT_EQ(m.At(21).left(), m.At(0).left());
  EXPECT_EQ(menu->actions().size(), m.popup->Items()->Count());
  delete m.items[20];
  m.items.erase(m.items.begin() + 20);
  // A break on the first item starts no empty column.
  menu->hide();
  Menu first(5);
  first.items[0]->SetBreak(mbBarBreak);
  first.Shown();
  for (int i = 1; i < 5; ++i) EXPECT_EQ(first.At(i).left(), first.At(0).left());
}

}  // namespace

}  // namespace column_menu_test
