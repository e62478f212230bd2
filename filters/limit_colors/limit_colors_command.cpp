#include "filters/limit_colors/limit_colors_command.h"

#include <memory>

#include "app/forms/main_form.h"
#include "app/services/tool_link.h"
#include "filters/limit_colors/limit_colors_form.h"
#include "platform/application.h"
#include "platform/menus.h"
#include "tools/core/tool_context.h"

namespace filters {

void LimitColors1Click(platform::TComponent*) {
  if (!tools::Context().CurImage) return;
  // The feedback drawn into the pixels must be neither counted nor reduced
  // nor kept in the undo step.
  pixmora::Tools().HideToolFeedback();
  struct ShowAgain {
    ~ShowAgain() { pixmora::Tools().ShowToolFeedback(); }
  } showAgain;
  auto form = std::make_unique<TLimitColorsForm>(platform::Application());
  form->ShowModal();
}

void BindLimitColorsCommand(pixmora::TMainForm& mainForm) {
  pixmora::BindCommand(mainForm.LimitColors1, nullptr, LimitColors1Click);
}

}  // namespace filters
