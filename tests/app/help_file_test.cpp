// The program's help folder: named by the language, shipped beside the
// program with its contents page.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "app/services/help_file.h"
#include "app/services/lang.h"
#include "app/startup.h"
#include "platform/application.h"
#include "platform/help.h"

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

}  // namespace help_file_test
