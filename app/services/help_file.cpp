#include "app/services/help_file.h"

#include "app/services/lang.h"
#include "app/startup.h"
#include "platform/application.h"

namespace pixmora {

void SetMainHelpFile() {
  if (platform::TApplication* app = platform::Application())
    app->SetHelpFile(QString::fromStdString(ProgramDir) + LangText(QStringLiteral("HelpFile")));
}

}  // namespace pixmora
