/*
 * Gives the Drop Shadow item a handler that runs the dialog while the tool is suspended.
 */
#include "program/shadow_wiring.h"

#include "app/forms/main_form.h"
#include "app/services/tool_link.h"
#include "platform/menus.h"

namespace pixmora {

void BindDropShadowItem(TMainForm& mainForm) {
  platform::TMenuItem* item = mainForm.DropShadow1;
  // A handler already there stays.
  if (!item || item->OnClick) return;
  BindCommand(item, nullptr, [](platform::TComponent*) {
    Tools().SuspendTool();
    Tools().DropShadow();
    Tools().ResumeTool();
  });
}

}  // namespace pixmora
