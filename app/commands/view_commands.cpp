// Image > Info and Window > Preview: modal panels over the current image.
#include <memory>

#include "app/forms/info_form.h"
#include "app/forms/main_form.h"
#include "app/forms/preview_form.h"
#include "app/services/tool_link.h"
#include "platform/application.h"

namespace pixmora {

void TMainForm::Info1Click(platform::TComponent*) {
  auto form = std::make_unique<TInfoForm>(platform::Application());
  form->ShowModal();
}

void TMainForm::Preview1Click(platform::TComponent*) {
  Tools().SuspendTool();
  {
    auto form = std::make_unique<TPreviewForm>(platform::Application());
    form->ShowModal();
  }
  Tools().ResumeTool();
}

}  // namespace pixmora
