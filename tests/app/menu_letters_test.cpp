// The menus' letters: within one menu no two items share the letter that Alt
// (or, in an open menu, the letter alone) picks, as the program builds them
// and in every language file beside the program.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "app/services/lang.h"
#include "app/startup.h"
#include "platform/menus.h"
#include "tests/app/shell_fixture.h"

namespace menu_letters_test {

using namespace pixmora;

// "File > Close A&ll / Se&lect Source...": the items of one menu, and of each
// menu below it, that share a letter.
QStringList Clashes(const QString& where, const QList<QAction*>& actions) {
  QStringList clashes;
  std::map<QString, QStringList> byLetter;
  for (QAction* action : actions) {
    if (action->isSeparator() || !action->isVisible()) continue;
    const QKeySequence letter = QKeySequence::mnemonic(action->text());
    if (!letter.isEmpty()) byLetter[letter.toString()] << action->text();
    if (QMenu* menu = action->menu())
      clashes << Clashes(where + QStringLiteral(" > ") + QString(action->text()).remove(u'&'), menu->actions());
  }
  for (const auto& [letter, items] : byLetter)
    if (items.size() > 1) clashes << where + QStringLiteral(": ") + items.join(QStringLiteral(" / "));
  return clashes;
}

class MenuLetters : public shell_test::ShellTest {
protected:
  // One line per clash.
  std::string AllClashes() {
    QStringList clashes = Clashes(QStringLiteral("menu bar"), main->MainMenu1->MenuBar()->actions());
    clashes << Clashes(QStringLiteral("system menu"), main->GetSystemMenu()->actions());
    return clashes.join(u'\n').toStdString();
  }
};

TEST_F(MenuLetters, NoTwoItemsOfAMenuShareALetter) {
  // The menus as built hold every fixed item.
  ASSERT_GE(main->File1->Count(), 12);
  EXPECT_EQ(AllClashes(), "");
}

TEST_F(MenuLetters, NoTwoItemsOfAMenuShareALetterInAnyLanguage) {
  std::vector<std::pair<platform::TMenuItem*, QString>> built;
  std::function<void(platform::TMenuItem*)> collect = [&](platform::TMenuItem* parent) {
    for (int i = 0; i < parent->Count(); ++i) {
      built.emplace_back(parent->Items(i), parent->Items(i)->Caption());
      collect(parent->Items(i));
    }
  };
  collect(main->MainMenu1->Items());

  const std::string oldDir = ProgramDir;
  ProgramDir = PIXMORA_PROGRAM_DIR;
  TLang lang;
  TLang* const oldLang = Lang;
  Lang = &lang;
  const QStringList files = QDir(QStringLiteral(PIXMORA_PROGRAM_DIR)).entryList({"*.lng"}, QDir::Files);
  ASSERT_FALSE(files.isEmpty());
  for (const QString& file : files) {
    lang.Load(QFileInfo(file).completeBaseName());
    lang.TranslateForm(QStringLiteral("[Translations]"));
    EXPECT_EQ(AllClashes(), "") << file.toStdString();
    EXPECT_TRUE(boxes.shown.empty()) << file.toStdString();
  }
  Lang = oldLang;
  ProgramDir = oldDir;
  for (const auto& [item, caption] : built) item->SetCaption(caption);
}

}  // namespace menu_letters_test
