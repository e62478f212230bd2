// The program's help folder: named by the language, shipped beside the
// program with its contents page.
#include <gtest/gtest.h>

#include <fstream>

#include <QFileInfo>

#include "app/services/help_file.h"
#include "app/services/lang.h"
#include "app/startup.h"
#include "platform/application.h"
#include "platform/help.h"
#include "tests/support/message_boxes.h"
#include "tests/support/temp_dir.h"

namespace help_file_test {

using namespace pixmora;

TEST(HelpFile, TheLanguageNamesTheFolderShippedBesideTheProgram) {
  const std::string savedDir = ProgramDir;
  const QString savedFile = platform::Application()->HelpFile();
  ProgramDir = PIXMORA_PROGRAM_DIR;
  Lang = new TLang;
  Lang->Load(QStringLiteral("English"));
  SetMainHelpFile();
  const QString folder = platform::Application()->HelpFile();
  delete Lang;
  Lang = nullptr;
  ProgramDir = savedDir;
  platform::Application()->SetHelpFile(savedFile);

  EXPECT_EQ(folder, QStringLiteral(PIXMORA_PROGRAM_DIR "help"));
  // The New Picture dialog's context has no page yet: the contents show.
  const QString page = platform::HelpPage(folder, 1110);
  EXPECT_EQ(QFileInfo(page), QFileInfo(QStringLiteral(PIXMORA_PROGRAM_DIR "help/index.html")));
  EXPECT_TRUE(QFileInfo(page).isFile());
}

namespace {

class RefusingViewer : public platform::THelpViewer {
public:
  bool Open(const QUrl& page) override {
    tried.push_back(page.toLocalFile());
    return false;
  }
  std::vector<QString> tried;
};

}  // namespace

// Help that cannot be shown says so, naming the page the viewer refused or
// the folder that has no page, rather than doing nothing visible.
TEST(HelpFile, HelpThatCannotBeShownSaysWhatWasTried) {
  test_support::TempDir help;
  std::ofstream(help / "1234.html") << "<p>topic</p>";
  test_support::TempDir empty;
  test_support::RecordingBoxes boxes;
  RefusingViewer viewer;
  platform::THelpViewer* previousViewer = platform::SetHelpViewer(&viewer);
  platform::TApplication* app = platform::Application();
  const QString previousHelp = app->HelpFile();
  SetMainHelpFile();

  struct Case {
    std::string folder;
    const char* key;
    std::string named;
  } cases[] = {
      {help.path(), "NoHelpViewer", help / "1234.html"},
      {empty.path(), "NoHelpPage", empty.path()},
  };
  for (const Case& c : cases) {
    boxes.shown.clear();
    app->SetHelpFile(QString::fromStdString(c.folder));
    app->HelpContext(1234);
    ASSERT_EQ(boxes.shown.size(), 1u) << c.key;
    EXPECT_TRUE(boxes.shown[0].text.startsWith(LangText(QString::fromLatin1(c.key)))) << c.key;
    EXPECT_TRUE(boxes.shown[0].text.contains(QString::fromStdString(c.named))) << c.key;
  }
  EXPECT_EQ(viewer.tried.size(), 1u);

  // Help > Contents says so too, naming the contents page.
  std::ofstream(help / "index.html") << "<p>contents</p>";
  app->SetHelpFile(QString::fromStdString(help.path()));
  boxes.shown.clear();
  app->HelpContents();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_TRUE(boxes.shown[0].text.startsWith(LangText(QStringLiteral("NoHelpViewer"))));
  EXPECT_TRUE(boxes.shown[0].text.contains(QString::fromStdString(help / "index.html")));

  app->OnHelp = nullptr;
  app->SetHelpFile(previousHelp);
  platform::SetHelpViewer(previousViewer);
}
namespace {

// A viewer that learns of its failure only later, as the desktop's opener does.
class LateViewer : public platform::THelpViewer {
public:
  bool Open(const QUrl&) override { return true; }
  bool OpenWatched(const QUrl& page, const std::function<void()>& failed) override {
    tried.push_back(page.toLocalFile());
    failures.push_back(failed);
    return true;
  }
  std::vector<QString> tried;
  std::vector<std::function<void()>> failures;
};

}  // namespace

// A failure heard after the help was asked for says so then, each time.
TEST(HelpFile, AViewerThatFailsLaterSaysSoThen) {
  test_support::TempDir help;
  std::ofstream(help / "1234.html") << "<p>topic</p>";
  test_support::RecordingBoxes boxes;
  LateViewer viewer;
  platform::THelpViewer* previousViewer = platform::SetHelpViewer(&viewer);
  platform::TApplication* app = platform::Application();
  const QString previousHelp = app->HelpFile();
  SetMainHelpFile();
  app->SetHelpFile(QString::fromStdString(help.path()));

  app->HelpContext(1234);
  app->HelpContext(1234);
  ASSERT_EQ(viewer.failures.size(), 2u);
  EXPECT_TRUE(boxes.shown.empty()) << "nothing is said while the viewer may still come";
  for (std::size_t i = 0; i < 2; ++i) {
    viewer.failures[i]();
    ASSERT_EQ(boxes.shown.size(), i + 1);
    EXPECT_TRUE(boxes.shown[i].text.startsWith(LangText(QStringLiteral("NoHelpViewer"))));
    EXPECT_TRUE(boxes.shown[i].text.contains(QString::fromStdString(help / "1234.html")));
  }

  app->OnHelp = nullptr;
  app->SetHelpFile(previousHelp);
  platform::SetHelpViewer(previousViewer);
}
}  // namespace help_file_test
