// Help: a context's own page, else the contents, through the viewer; the
// application's HelpContext and F1 on a form.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QTest>

#include "platform/application.h"
#include "platform/forms.h"
#include "platform/help.h"
#include "platform/stdctrls.h"
#include "tests/support/env.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace help_test {

using namespace platform;

namespace {

class RecordingViewer : public THelpViewer {
public:
  RecordingViewer() : previous_(SetHelpViewer(this)) {}
  ~RecordingViewer() override { SetHelpViewer(previous_); }
  bool Open(const QUrl& page) override {
    opened.push_back(page);
    return answer;
  }
  std::vector<QUrl> opened;
  bool answer = true;

private:
  THelpViewer* previous_;
};

// A help folder with a page for context 1110 and, when asked, the contents.
struct HelpFolder {
  explicit HelpFolder(bool contents = true) {
    test_support::WriteFile(dir / "1110.html", "<p>New picture</p>");
    if (contents) test_support::WriteFile(dir / "index.html", "<p>Contents</p>");
  }
  QString Path() const { return QString::fromStdString(dir.path()); }
  QString Page(const char* name) const { return QString::fromStdString(dir / name); }
  test_support::TempDir dir;
};

TEST(Help, AContextShowsItsOwnPageElseTheContents) {
  HelpFolder folder;
  HelpFolder noContents(false);
  const struct {
    const char* what;
    QString folder;
    int context;
    QString page;
  } cases[] = {
      {"its own page", folder.Path(), 1110, folder.Page("1110.html")},
      {"no page of its own", folder.Path(), 5, folder.Page("index.html")},
      {"the contents", folder.Path(), 0, folder.Page("index.html")},
      {"neither", noContents.Path(), 5, QString()},
      {"its own page without contents", noContents.Path(), 1110, noContents.Page("1110.html")},
      {"no folder", QString(), 1110, QString()},
      {"a folder that is not there", folder.Path() + "/missing", 1110, QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(HelpPage(c.folder, c.context), c.page);
  }
}

TEST(Help, TheApplicationOpensThePageOfItsHelpFile) {
  HelpFolder folder;
  RecordingViewer viewer;
  TApplication* app = Application();
  const QString savedFile = app->HelpFile();
  const auto savedHook = app->OnHelp;
  app->OnHelp = nullptr;
  app->SetHelpFile(folder.Path());

  EXPECT_TRUE(app->HelpContext(1110));
  EXPECT_TRUE(app->HelpContext(42));
  EXPECT_FALSE(app->HelpContext(0)) << "context 0 asks for nothing";
  EXPECT_TRUE(app->HelpContents());
  EXPECT_EQ(viewer.opened, (std::vector<QUrl>{QUrl::fromLocalFile(folder.Page("1110.html")),
                                              QUrl::fromLocalFile(folder.Page("index.html")),
                                              QUrl::fromLocalFile(folder.Page("index.html"))}));

  // A viewer that fails, and a help file without pages.
  viewer.answer = false;
  EXPECT_FALSE(app->HelpContext(1110));
  viewer.answer = true;
  viewer.opened.clear();
  app->SetHelpFile(folder.Path() + "/missing");
  EXPECT_FALSE(app->HelpContext(1110));
  EXPECT_TRUE(viewer.opened.empty());

  app->SetHelpFile(savedFile);
  app->OnHelp = savedHook;
}

TEST(Help, F1OnAFormShowsItsHelpContext) {
  TApplication* app = Application();
  const auto saved = app->OnHelp;
  std::vector<int> asked;
  app->OnHelp = [&](int context) { asked.push_back(context); };
  for (int context : {1110, 0}) {
    SCOPED_TRACE(context);
    asked.clear();
    TForm form(nullptr);
    form.SetHelpContext(context);
    auto* edit = new TEdit(&form, &form);
    form.Show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_F1);
    EXPECT_EQ(asked, context ? std::vector<int>{context} : std::vector<int>{});
  }
  app->OnHelp = saved;
}

}  // namespace

namespace {

// The desktop's opener, a script of the test's own first on PATH: it waits
// until the test opens its gate, notes the page and ends with the status given.
struct FakeOpener {
  explicit FakeOpener(int status) : path("PATH", dir.path() + ":" + qgetenv("PATH").toStdString()) {
    test_support::WriteFile(dir / "xdg-open", "#!/bin/sh\nwhile [ ! -e '" + (dir / "gate") +
                                                  "' ]; do sleep 0.05; done\necho \"$1\" >>'" + (dir / "opened") +
                                                  "'\nexit " + std::to_string(status) + "\n");
    chmod((dir / "xdg-open").c_str(), 0755);
  }
  void Open() const { test_support::WriteFile(dir / "gate", ""); }
  std::string Opened() const { return test_support::ReadFile(dir / "opened"); }
  test_support::TempDir dir;
  test_support::ScopedEnv path;
};

// The opener is not waited for: the program goes on while it runs and hears
// of its failure when it ends, however late; an opener that succeeds is no
// failure.
TEST(DesktopViewer, AFailureOfTheOpenerComesWhenItEnds) {
  for (const int status : {3, 0}) {
    SCOPED_TRACE(status);
    FakeOpener opener(status);
    TDesktopHelpViewer viewer;
    int failures = 0;
    const QUrl page = QUrl::fromLocalFile(QStringLiteral("/nowhere/1110.html"));
    ASSERT_TRUE(viewer.OpenWatched(page, [&] { ++failures; })) << "the opener runs";
    QTest::qWait(100);
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(opener.Opened().empty());
    opener.Open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opener.Opened().empty(); }, 30000));
    EXPECT_EQ(opener.Opened(), "file:///nowhere/1110.html\n");
    // Its end is heard a little after it noted the page.
    if (status) EXPECT_TRUE(QTest::qWaitFor([&] { return failures > 0; }, 30000));
    else QTest::qWait(300);
    EXPECT_EQ(failures, status ? 1 : 0);
  }
}

TEST(OpenPage, AnyAddressGoesToTheViewerAndItsFailureIsReported) {
  RecordingViewer viewer;
  EXPECT_TRUE(OpenPage(QUrl(QStringLiteral("https://example.org/page"))));
  viewer.answer = false;
  EXPECT_FALSE(OpenPage(QUrl(QStringLiteral("https://example.org/other"))));
  EXPECT_FALSE(OpenPage(QUrl())) << "nothing to open";
  ASSERT_EQ(viewer.opened.size(), 2u);
  EXPECT_EQ(viewer.opened[0].toString(), QStringLiteral("https://example.org/page"));
}

}  // namespace

}  // namespace help_test
