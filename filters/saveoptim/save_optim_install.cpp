/*
 * Hooks a callback into the save panel that builds a new form for each request, runs it and
 * destroys it; a cancelled dialog leaves the caller's result untouched.
 */
#include "filters/saveoptim/save_optim_install.h"

#include <memory>

#include "filters/saveoptim/save_optim_form.h"
#include "platform/application.h"

namespace filters {

void InstallSaveOptimiser() {
  pixmora::TSavePlus::SaveOptimiser = [](pixmora::TSaveOptimResult& result) {
    auto form = std::make_unique<TSaveOptimForm>(platform::Application());
    if (form->Execute() != platform::mrOk) return false;
    result = SaveOptimResult;
    return true;
  };
}

}  // namespace filters
