/*
 * Builds menus from items and checks that the item tree and the Qt actions behind it stay in step.
 * Items are made with an owner first and placed in a menu afterwards, so owner and parent menu are
 * separate relations. Changes go in through the items, and results are read back from the Qt menus
 * and actions; clicks travel the other way, from a triggered action to the item's handler.
 */
#include <gtest/gtest.h>

#include <QPointer>
#include <QTimer>

#include "platform/exceptions.h"
#include "platform/forms.h"
#include "platform/menus.h"

namespace menus_test {

using namespace platform;

namespace {

// The item belongs to its owner from here on, but shows in no menu until it is added or inserted.
TMenuItem* Item(TComponent* owner, const char* caption, qintptr tag = 0) {
  auto* item = new TMenuItem(owner);
  item->SetCaption(caption);
  item->SetTag(tag);
  return item;
}

// Gives the texts in display order, with the ampersands of the accelerators kept.
QStringList ActionTexts(QWidget* container) {
  QStringList texts;
  for (QAction* a : container->actions()) texts << a->text();
  return texts;
}

}  // namespace

TEST(Menus, InsertAtAnIndexAndFindTheParent) {
  TForm form(nullptr);
  auto* menu = new TMainMenu(&form);
  TMenuItem* image = Item(&form, "&Image");
  menu->Items()->Add(image);
  TMenuItem* flip = Item(&form, "&Flip", -1);
  TMenuItem* rotate = Item(&form, "&Rotate", -1);
  image->Add(flip);
  image->Add(rotate);
  // A plug-in entry goes between the fixed ones.
  TMenuItem* plugin = Item(&form, "Emboss", 7);
  image->Insert(1, plugin);

  EXPECT_EQ(image->Count(), 3);
  EXPECT_EQ(image->Items(1), plugin);
  EXPECT_EQ(plugin->Parent(), image);
  EXPECT_EQ(plugin->MenuIndex(), 1);
  EXPECT_EQ(plugin->Tag(), 7);
  EXPECT_EQ(plugin->GetParentMenu(), menu);
  // The search ignores case and the ampersand: "flip" finds "&Flip".
  EXPECT_EQ(image->Find("flip"), flip);
  ASSERT_NE(image->SubMenu(), nullptr);
  EXPECT_EQ(ActionTexts(image->SubMenu()), QStringList({"&Flip", "Emboss", "&Rotate"}));
  EXPECT_EQ(ActionTexts(menu->MenuBar()), QStringList({"&Image"}));

  EXPECT_THROW(image->Insert(0, plugin), EMenuError);  // inserted twice
  // Index 9 is beyond the three items present. The new item stays with the form although it was
  // not inserted, which matters for the count at the end.
  EXPECT_THROW(image->Insert(9, Item(&form, "x")), EMenuError);

  plugin->SetMenuIndex(0);
  EXPECT_EQ(ActionTexts(image->SubMenu()), QStringList({"Emboss", "&Flip", "&Rotate"}));

  // Freeing an item frees its sub-items, whoever owns them.
  QPointer<QObject> gone = flip;
  // Only the guarded pointer may be looked at after this: it turns null when its object dies,
  // while the plain pointers to the sub-items dangle.
  delete image;
  EXPECT_TRUE(gone.isNull());
  EXPECT_EQ(menu->Items()->Count(), 0);
  EXPECT_EQ(form.ComponentCount(), 2);  // the menu and the unused "x"
}

TEST(Menus, ClicksCheckAndRadioGroups) {
  TPopupMenu popup(nullptr);
  TMenuItem* plain = Item(&popup, "Plain");
  TMenuItem* a = Item(&popup, "A");
  TMenuItem* b = Item(&popup, "B");
  for (TMenuItem* i : {plain, a, b}) popup.Items()->Add(i);
  a->SetRadioItem(true);
  b->SetRadioItem(true);
  a->SetGroupIndex(1);
  b->SetGroupIndex(1);

  TComponent* sender = nullptr;
  plain->OnClick = [&](TComponent* s) { sender = s; };
  plain->Action()->trigger();
  // The sender is the item clicked, not the popup that holds it.
  EXPECT_EQ(sender, plain);
  EXPECT_FALSE(plain->Checked());  // no AutoCheck: a click does not check
  plain->SetAutoCheck(true);
  plain->Action()->trigger();
  EXPECT_TRUE(plain->Checked());

  a->SetChecked(true);
  // Both are radio items of group 1, so checking one clears the other.
  b->SetChecked(true);
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(b->Action()->isChecked());
}

TEST(Menus, APopupWithoutItemsRunsOnPopupAndShowsNothing) {
  TPopupMenu popup(nullptr);
  popup.SetAutoPopup(false);
  int popups = 0;
  popup.OnPopup = [&](TComponent* s) {
    EXPECT_EQ(s, &popup);
    ++popups;
  };
  popup.Popup(10, 10);  // returns at once: nothing to show
  EXPECT_EQ(popups, 1);
  EXPECT_FALSE(popup.Menu()->isVisible());

  // Items that are all hidden show nothing either.
  TMenuItem* hidden = Item(&popup, "Hidden");
  // Hidden before the popup is asked for, so the menu has an item but nothing visible; the handler
  // still runs and the count reaches 2.
  hidden->SetVisible(false);
  popup.Items()->Add(hidden);
  popup.Popup(10, 10);
  EXPECT_EQ(popups, 2);

  // With an item the menu shows, and a click on it reaches the item.
  TMenuItem* shown = Item(&popup, "Shown");
  popup.Items()->Add(shown);
  bool wasVisible = false, clicked = false;
  shown->OnClick = [&](TComponent*) { clicked = true; };
  // Popup does not return while the menu is open, so the checks are queued beforehand and run from
  // within it. The callback must close the menu, or the test would hang in that call.
  QTimer::singleShot(0, popup.Menu(), [&] {
    wasVisible = popup.Menu()->isVisible();
    shown->Action()->trigger();
    popup.Menu()->close();
  });
  popup.Popup(10, 10);
  EXPECT_EQ(popups, 3);
  EXPECT_TRUE(wasVisible);
  EXPECT_TRUE(clicked);
}

TEST(Menus, SeparatorsAndShortCuts) {
  TPopupMenu popup(nullptr);
  TMenuItem* sep = Item(&popup, "-");
  EXPECT_TRUE(sep->Action()->isSeparator());
  TMenuItem* undo = Item(&popup, "&Undo");
  // A shortcut is a virtual-key code combined with modifier flags. Letters must be upper case, as
  // 'Z' is its own key code and 'z' is that of another key.
  undo->SetShortCut(scCtrl | 'Z');
  EXPECT_EQ(undo->Action()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
  // Setting a second shortcut replaces the first; the action then holds Shift+Delete alone.
  undo->SetShortCut(0x2E /* VK_DELETE */ | scShift);
  EXPECT_EQ(undo->Action()->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_Delete));
}

}  // namespace menus_test
