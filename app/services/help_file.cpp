#include "app/services/help_file.h"

#include <QUrl>

#include "app/services/lang.h"
#include "app/startup.h"
#include "platform/application.h"
#include "platform/help.h"

namespace pixmora {

namespace {

// The help of a context, or a message that names what was tried: the page
// the viewer refused, or the folder that has no page for it.
void ShowHelpOrSay(int context) {
  platform::TApplication* app = platform::Application();
  const QString folder = app->HelpFile();
  const QString page = platform::HelpPage(folder, context);
  if (!page.isEmpty() && platform::OpenPage(QUrl::fromLocalFile(page))) return;
  const QString text = page.isEmpty() ? LangText(QStringLiteral("NoHelpPage")) + QStringLiteral("\n\n") + folder
                                      : LangText(QStringLiteral("NoHelpViewer")) + QStringLiteral("\n\n") + page;
  app->MessageBox(text, LangText(QStringLiteral("Err")), platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

}  // namespace

void SetMainHelpFile() {
  platform::TApplication* app = platform::Application();
  if (!app) return;
  app->SetHelpFile(QString::fromStdString(ProgramDir) + LangText(QStringLiteral("HelpFile")));
  app->OnHelp = ShowHelpOrSay;
}

}  // namespace pixmora
