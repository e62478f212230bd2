/*
 * Puts the dialog's process-wide state (screen, user level, component table, running session, tool
 * link) into a known condition before each test and puts it back afterwards. A test opens image
 * windows, adds a component from a description or a loaded module, then builds the dialog, which
 * works on the fixture's session. What the dialog asks of its run side lands in the runner's call
 * list and, once a module is loaded, goes on through the session's gate. The component's own
 * records can then be read back by command.
 */
#include "tests/filters/comp_form_fixture.h"

#include <cstring>

#include <QCoreApplication>

#include "app/forms/image_forms.h"
#include "app/services/preference_values.h"
#include "app/services/progress.h"
#include "components/kit/spin_edit.h"
#include "filters/components/host_record.h"
#include "platform/application.h"
#include "platform/colors.h"
#include "platform/menus.h"
#include "platform/stdctrls.h"
#include "tools/core/tool_context.h"

namespace comp_form_test {

using namespace filters;

void RecordingRunner::SendCompValues(const unsigned char* values) {
  calls.push_back("Values");
  if (module.IsLoaded() && session)
    session->Gate.Call(module, PXC_SETPARAMS, const_cast<unsigned char*>(values), TCallScope::Image);
}

void RecordingRunner::RunComponentCommand(std::int32_t command) {
  // Noted before the guard, so tests without a loaded module still see the call.
  calls.push_back("Run " + std::to_string(command));
  if (!module.IsLoaded() || !session) return;
  session->CompParams.hWnd = MainWindowRecord();
  if (session->Gate.Call(module, command, &session->CompParams, TCallScope::Image).Faulted())
    ShowComponentFault(session->CompParams.CompIndex);
}

platform::TFault RecordingRunner::SendCommand(std::int32_t command, void* data) {
  calls.push_back("Send " + std::to_string(command));
  return module.IsLoaded() && session ? session->Gate.Call(module, command, data, TCallScope::Image).Fault
                                      : platform::TFault{};
}

void CompFormTest::SetUp() {
  platform::SetFixedScreen({ScreenWidth, ScreenHeight}, QRect(0, 0, ScreenWidth, ScreenHeight));
  level_ = pixmora::Level;
  // At level 1 the rows meant for experts are shown; a test sets 0 to hide them.
  pixmora::Level = 1;
  CompFormState = {};
  CompCount = 0;
  CompMenu = nullptr;
  ChosenComponent = 0;
  runner.session = &session;
  previousSession_ = SetRunningCompSession(&session);
  previousTools_ = pixmora::SetToolLink(&tools);
  main = new pixmora::TMainForm(platform::Application());
  main->SetBounds(40, 0, 420, 62);
  test_support::ClearRecords();
}

void CompFormTest::TearDown() {
  if (TCompForm* form = session.CompForm) {
    form->Closing = 1;
    delete form;
  }
  session.PreviewSource.Free();
  session.PreviewResult.Free();
  while (pixmora::ImgFormCount > 0) delete pixmora::ImgForms[std::size_t(pixmora::ImgFormCount - 1)];
  // It points into the document of an image window the loop has just deleted.
  tools::Context().CurImage = nullptr;
  delete main;
  QCoreApplication::processEvents();
  // processEvents leaves deferred deletions pending when called outside an event loop, so they are
  // sent explicitly.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Both links point at members of this fixture and must be replaced before it is destroyed.
  pixmora::SetToolLink(previousTools_);
  SetRunningCompSession(previousSession_);
  CompMenu = nullptr;
  CompCount = 0;
  pixmora::Level = level_;
  platform::SetFixedScreen({}, {});
}

pixmora::TImageForm* CompFormTest::Open(int width, int height) {
  pixmora::TImageForm* window = pixmora::NewImageForm({width, height}, {});
  pixmora::UDBuffer& doc = window->Doc;
  // The tools' current image, as the shell tells them.
  tools::Context().CurImage = &doc;
  // Colours vary with position and width, masked to 24 bits: at width 40, pixel (1, 2) is 7 +
  // 0x20600 + 40 = 0x2062F.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) *doc.PixelAt(x, y) = std::uint32_t(x * 7 + y * 0x10300 + width) & 0xFFFFFF;
  return window;
}

ShownAndSent ShownAndSentOf(const filters::TParamControls& slot, int type, const unsigned char* at) {
  std::int32_t word;
  // Values are packed without padding, so a double may start at offset 4; memcpy reads it at any
  // alignment.
  std::memcpy(&word, at, 4);
  switch (type) {
    case PXCT_INT: return {slot.Spin->Text().toDouble(), double(word)};
    case PXCT_FLOAT: {
      double v;
      std::memcpy(&v, at, 8);
      return {slot.Spin->Text().toDouble(), v};
    }
    case PXCT_SLIDER:
      EXPECT_EQ(slot.ValueText->Caption().toLongLong(), slot.Slider->Position());
      return {double(slot.Slider->Position()), double(word)};
    // Sent values count from 1, so no selection (-1) reads as 0.
    case PXCT_LIST: return {double(slot.List->ItemIndex() + 1), double(word)};
    // Types without a case compare the word with itself and therefore always match.
    default: return {double(word), double(word)};
  }
}

int CompFormTest::AddComponent(const std::string& desc, platform::TMenuItem* menu) {
  CompMenu = menu;
  CompDescText = desc;
  // The parser fills the entry at CompCount and raises the count on success, hence CompCount - 1
  // below.
  CompTable[std::size_t(CompCount)].Path = "/comps/test.pxc";
  EXPECT_TRUE(ParseCompDescription(0)) << desc;
  session.CompParams.CompIndex = CompCount - 1;
  ChosenComponent = CompCount - 1;
  return CompCount - 1;
}

platform::TMenuItem* CompFormTest::AddFolder() {
  auto* folder = new platform::TMenuItem(main);
  folder->SetCaption(QStringLiteral("&Folder"));
  folder->SetTag(1);
  auto* browse = new platform::TMenuItem(main);
  browse->SetCaption(QStringLiteral("Browse"));
  folder->Add(browse);
  auto* separator = new platform::TMenuItem(main);
  separator->SetCaption(QStringLiteral("-"));
  folder->Add(separator);
  main->Image1->Add(folder);
  return folder;
}

int CompFormTest::LoadComponent(const std::string& name, platform::TMenuItem* menu) {
  EXPECT_TRUE(runner.module.Load(test_support::ComponentPath(name))) << runner.module.Reason();
  // Commands and LastData pick out this component's records by this name.
  loaded = name;
  return AddComponent(runner.module.Desc(), menu);
}

TCompForm* CompFormTest::Build(bool withPreview) {
  auto* form = new TCompForm(session, platform::Application());
  // TearDown finds a dialog the test leaves open through this pointer.
  session.CompForm = form;
  BuildCompForm(session, form, withPreview);
  form->Show();
  return form;
}

std::vector<std::int32_t> CompFormTest::Commands() const {
  std::vector<std::int32_t> out;
  for (std::int32_t c : test_support::RecordedCommands(loaded))
    if (c >= PXC_INIT) out.push_back(c);
  return out;
}

std::vector<unsigned char> CompFormTest::LastData(std::int32_t command) const {
  const auto& records = test_support::ComponentRecords();
  // Searched from the newest back; an empty result can also mean the command never arrived.
  for (auto r = records.rbegin(); r != records.rend(); ++r)
    if (r->component == loaded && r->command == command) return r->data;
  return {};
}

}  // namespace comp_form_test
