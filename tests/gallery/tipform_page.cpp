// The "tipform" page: the tip of the day as the program opens it on its first
// run - the English texts, the first tip of the shipped tip file in its white
// box, Help enabled for that tip's topic.
#include "app/forms/tip_form.h"
#include "app/services/lang.h"
#include "app/services/preferences.h"
#include "app/startup.h"
#include "platform/application.h"
#include "tests/gallery/pages.h"

namespace tipform_page {

namespace {

platform::TCustomForm* TipFormPage() {
  // The language file and the tip file lie beside the program.
  pixmora::ProgramDir = PIXMORA_PROGRAM_DIR;
  static pixmora::TLang english;
  english.Load(QStringLiteral("English"));
  pixmora::Lang = &english;
  pixmora::TODIndex = 0;
  pixmora::ShowTOD = true;
  pixmora::TTipForm::ForgetPlace();
  return new pixmora::TTipForm(platform::Application());
}

const gallery::PageRegistrar registered("tipform", TipFormPage);

}  // namespace

}  // namespace tipform_page
