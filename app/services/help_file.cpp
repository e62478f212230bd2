#include "app/services/help_file.h"

#include <QUrl>

#include "app/services/lang.h"
#include "app/startup.h"
#include "platform/application.h"
#include "platform/help.h"

namespace pixmora {

namespace {

void Say(const char* key, const QString& tried) {
  if (platform::TApplication* app = platform::Application())
    app->MessageBox(LangText(QString::fromLatin1(key)) + QStringLiteral("\n\n") + tried,
                    LangText(QStringLiteral("Err")), platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

// The help of a context, or a message that names what was tried: the page
// the viewer refused (at once, or when its opener failed, however late), or
// the folder that has no page for it.
void ShowHelpOrSay(int context) {
  const QString folder = platform::Application()->HelpFile();
  const QString page = platform::HelpPage(folder, context);
  if (page.isEmpty()) {
    Say("NoHelpPage", folder);
    return;
  }
  const auto noViewer = [page] { Say("NoHelpViewer", page); };
  if (!platform::OpenPage(QUrl::fromLocalFile(page), noViewer)) noViewer();
}

}  // namespace

void SetMainHelpFile() {
  platform::TApplication* app = platform::Application();
  if (!app) return;
  app->SetHelpFile(QString::fromStdString(ProgramDir) + LangText(QStringLiteral("HelpFile")));
  app->OnHelp = ShowHelpOrSay;
}

}  // namespace pixmora
