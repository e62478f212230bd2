/*
 * Runs the browse form modally for images or for one component folder. Both ways in set the mode
 * on the main form first, and the effect way also sets BrowserItem, because the browse form's
 * constructor reads them.
 */
#include "filters/browser/browse_command.h"

#include <memory>

#include "app/forms/main_form.h"
#include "app/services/tool_link.h"
#include "filters/browser/browse_form.h"
#include "platform/application.h"
#include "platform/menus.h"

namespace filters {

namespace {

// The form is destroyed before this returns, also when ShowModal throws, so its clean-up has run
// by the time Browse1Click resumes the tool.
void ShowBrowser(int helpContext) {
  auto form = std::make_unique<TBrowseForm>(platform::Application());
  form->SetHelpContext(helpContext);
  form->ShowModal();
}

}  // namespace

void Browse1Click(platform::TComponent*) {
  if (!pixmora::MainForm) return;
  pixmora::Tools().SuspendTool();
  pixmora::MainForm->BrowserEffectMode = bmImages;
  ShowBrowser(TBrowseForm::ImageHelpContext);
  pixmora::Tools().ResumeTool();
}

void ShowEffectBrowser(platform::TComponent* folderItem) {
  auto* item = dynamic_cast<platform::TMenuItem*>(folderItem);
  // Only a folder's "Browse" item tells which components to show.
  if (!pixmora::MainForm || !item || !item->Parent()) return;
  pixmora::MainForm->BrowserItem = item;
  pixmora::MainForm->BrowserEffectMode = bmEffects;
  ShowBrowser(TBrowseForm::EffectHelpContext);
}

void BindBrowseCommand(pixmora::TMainForm& mainForm) { pixmora::BindCommand(mainForm.Browse1, nullptr, Browse1Click); }

int BrowserItemTag() {
  const platform::TMenuItem* browse = pixmora::MainForm ? pixmora::MainForm->BrowserItem : nullptr;
  return browse ? int(browse->Tag()) : 0;
}

}  // namespace filters
