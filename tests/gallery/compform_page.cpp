// The "compform" page: the all-types test component's parameter dialog over
// tests/data/tools/photo.jpg, its item in a component folder: the gradient
// caption with the component's name, a row of every parameter type (the
// image parameter's thumbnail shows the photograph), the instant preview
// (the component inverts) at the right, the buttons and the copyright line.
// A second shot, "compform_novice", is the same for a novice: the integer
// row, for experts only, gone without a gap. A third, "compform_limits", is
// the dialog of a description at the limits: a slider over the whole 32-bit
// range, an integer whose minimum is above its maximum, 99 and 15 decimals
// with numbers as wide as a double writes them, a list item of INT_MIN;
// every row inside the dialog and clear of its caption.
#include "app/commands/file_io.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/services/preference_values.h"
#include "filters/components/component_dialog.h"
#include "filters/components/component_module.h"
#include "filters/components/component_session.h"
#include "filters/components/component_state.h"
#include "filters/components/component_table.h"
#include "filters/components/host_record.h"
#include "platform/application.h"
#include "platform/menus.h"
#include "program/shell_tool_host.h"
#include "tests/gallery/pages.h"
#include "tests/support/data.h"
#include "tests/support/gallery_shot.h"
#include "tools/core/tool_context.h"

using namespace filters;

namespace {

TCompSession& PageSession();

// The component tool's side, without the tool: the commands go to the test
// component through the page's session's gate.
class PageRunner : public TCompRunLink {
public:
  void SendCompValues(const unsigned char* values) override { Send(PXC_SETPARAMS, const_cast<unsigned char*>(values)); }
  void RunComponentCommand(std::int32_t command) override;
  platform::TFault SendCommand(std::int32_t command, void* data) override { return Send(command, data); }
  platform::TFault Send(std::int32_t command, void* data) {
    return PageSession().Gate.Call(module, command, data, TCallScope::Image).Fault;
  }
  TComponentModule module;
};

PageRunner& Runner() {
  static PageRunner runner;
  return runner;
}

// The page's dialogs share one session, as a run's would.
TCompSession& PageSession() {
  static TCompSession session(Runner());
  return session;
}

void PageRunner::RunComponentCommand(std::int32_t command) {
  PageSession().CompParams.hWnd = MainWindowRecord();
  Send(command, &PageSession().CompParams);
}

TCompForm* BuildForm() {
  auto* form = new TCompForm(PageSession(), platform::Application());
  BuildCompForm(PageSession(), form, true);
  form->ParamsChanged(nullptr);
  return form;
}

platform::TCustomForm* CompFormPage() {
  pixmora::Level = 1;
  auto* main = new pixmora::TMainForm(platform::Application());
  main->SetBounds(0, 0, 420, 62);
  pixmora::LoadImageFile(nullptr, test_support::DataPath("tools/photo.jpg"), 0, true);
  // The shell tells the tools which image is current, and the filters reach
  // the shell through their host, as in the program.
  tools::Context().CurImage = pixmora::CurImage;
  static pixmora::ShellToolHost host;
  tools::Context().Host = &host;

  Runner().module.Load(PIXMORA_TEST_COMPONENTS_DIR "/pxc_dialog.pxc");
  // A folder of its own, so that Browse shows.
  auto* folder = new platform::TMenuItem(main);
  folder->SetCaption(QStringLiteral("&Tests"));
  folder->SetTag(1);
  for (const char* caption : {"Browse", "-"}) {
    auto* item = new platform::TMenuItem(main);
    item->SetCaption(QString::fromLatin1(caption));
    folder->Add(item);
  }
  main->Image1->Add(folder);
  CompMenu = folder;
  CompCount = 0;
  CompDescText = Runner().module.Desc();
  CompTable[0].Path = Runner().module.Path();
  ParseCompDescription(0);
  CompMenu = nullptr;
  PageSession().CompParams.CompIndex = 0;
  return BuildForm();
}

bool ShootCompForm(platform::TCustomForm* form, const QString& dir, const QString& name) {
  bool ok = gallery::SaveShot(form, dir, name);
  static_cast<TCompForm*>(form)->Closing = 1;
  delete form;
  pixmora::Level = 0;
  TCompForm* novice = BuildForm();
  novice->Show();
  gallery::Activate(novice);
  gallery::WaitFor([] { return false; });
  novice->UpdateFrame();
  ok = gallery::SaveShot(novice, dir, name + QStringLiteral("_novice")) && ok;
  novice->Closing = 1;
  delete novice;

  pixmora::Level = 1;
  CompDescText =
      "Ver=2\rName=Limits\rOpt=PW\rPar1=S,Huge,-2147483648,2147483647,0\rPar2=I,Turned,100,1,50\r"
      "Par3=F,Decimals,99,0.5,0,10,1.5\rPar4=F,Wide,15,1e308,-1.7976931348623157e308,1.7976931348623157e308,0\r"
      "Par5=L,List,2,One,Two,-2147483648\rPar6=I,Limits,2147483647,-2147483648,-2147483648";
  CompTable[std::size_t(CompCount)].Path = "limits.pxc";
  ParseCompDescription(0);
  PageSession().CompParams.CompIndex = CompCount - 1;
  auto* limits = new TCompForm(PageSession(), platform::Application());
  BuildCompForm(PageSession(), limits, true);
  limits->Show();
  gallery::Activate(limits);
  gallery::WaitFor([] { return false; });
  limits->UpdateFrame();
  ok = gallery::SaveShot(limits, dir, name + QStringLiteral("_limits")) && ok;
  return ok;
}

const gallery::PageRegistrar registered("compform", CompFormPage, ShootCompForm);

}  // namespace
