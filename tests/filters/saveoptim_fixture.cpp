/*
 * Wraps the trial save and load so that a test can record, interrupt or fail them, and sets up the
 * document, slots and services the dialog reads. The setters return what they replace; the
 * constructor keeps those pointers and the destructor puts them back, because the replacements are
 * members that end with the test.
 */
#include "tests/filters/saveoptim_fixture.h"

#include "app/commands/file_io.h"
#include "app/forms/image_forms.h"
#include "platform/application.h"
#include "platform/stdctrls.h"
#include "tests/support/data.h"
#include "tools/core/tool_context.h"

namespace filters::testing {

int RecordingFiles::Save(const std::string& name, pixmora::UDBuffer& buffer, rasteron::GFXSaveParams& p) {
  saves.push_back(name);
  params.push_back(p);
  // Runs before failSave is read, so the callback may itself decide that this save fails.
  if (duringSave) duringSave();
  if (failSave) return failSave;
  return TSaveOptimFiles::Save(name, buffer, p);
}

int RecordingFiles::Load(pixmora::UDBuffer& buffer, const std::string& name) {
  loads.push_back(name);
  return TSaveOptimFiles::Load(buffer, name);
}

SaveOptimTest::SaveOptimTest()
    : info(temp.path() + "/"),
      previousInfo(pixmora::SetSystemInfo(&info)),
      previousFiles(SetSaveOptimFiles(&files)),
      previousImage(tools::Context().CurImage) {
  // The slot records are globals; blank ones make the next dialog fill in its defaults.
  for (TSaveOptimSlot& s : SaveOptimSlot) s = TSaveOptimSlot{};
  TSaveOptimForm::ForgetPlace();
  if (pixmora::LoadImageFile(&doc, test_support::DataPath("tools/photo.jpg"), 0, true) != 0)
    ADD_FAILURE() << "the photograph does not load";
  doc.SaveParams = rasteron::GFXSaveParams{};
  tools::Context().CurImage = &doc;
}

SaveOptimTest::~SaveOptimTest() {
  tools::Context().CurImage = previousImage;
  SetSaveOptimFiles(previousFiles);
  pixmora::SetSystemInfo(previousInfo);
}

std::unique_ptr<TSaveOptimForm> SaveOptimTest::MakeForm() {
  return std::make_unique<TSaveOptimForm>(platform::Application());
}

int SaveOptimTest::TypeIndex(const TSaveOptimForm& form, const char* description) {
  return int(form.Type->Items().indexOf(QString::fromLatin1(description)));
}

void SaveOptimTest::Choose(TSaveOptimForm& form, const char* description, int depthCode) {
  form.Type->SetItemIndex(TypeIndex(form, description));
  // Refills the depth list for the new format, so it has to run before the depth code is looked
  // up.
  form.TypeComboChange(form.Type);
  form.CDepth->SetItemIndex(form.DepthIndexOf(depthCode));
  form.SetDitherAndLimitCols(form.CDepth);
}

}  // namespace filters::testing
