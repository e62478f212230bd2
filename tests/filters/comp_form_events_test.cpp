// The component parameter dialog at work, with the test components: the
// change event and the instant preview, Preset, the run's disabled
// controls, the keys, the help files, the colour hooks, Browse, clicks on
// the preview and the components' faults.
#include <cstring>

#include <QApplication>
#include <QPointer>
#include <QTest>

#include "app/document/selection_outline.h"
#include "app/forms/hotkeys.h"
#include "app/forms/image_forms.h"
#include "app/forms/view.h"
#include "app/services/colour_link.h"
#include "app/services/help_file.h"
#include "app/services/lang.h"
#include "app/services/progress.h"
#include "components/kit/spin_edit.h"
#include "filters/components/component_tools.h"
#include "filters/components/component_values.h"
#include "filters/filter_hosts.h"
#include "platform/application.h"
#include "platform/extctrls.h"
#include "platform/menus.h"
#include "platform/stdctrls.h"
#include "program/colour_wiring.h"
#include "tests/filters/comp_form_fixture.h"
#include "tests/filters/component_tool_fixture.h"
#include "tests/tools/fake_tool_host.h"
#include "tools/colour/colour_hooks.h"

namespace comp_form_events_test {
namespace {

using namespace filters;
using namespace comp_form_test;

// The fields of a PXCPARAMS as the component got it.
PXCPARAMS Params(const std::vector<unsigned char>& data) {
  PXCPARAMS p{};
  EXPECT_EQ(data.size(), sizeof p);
  if (data.size() == sizeof p) std::memcpy(&p, data.data(), sizeof p);
  return p;
}

class Hotkeys : public pixmora::THotKeyCommands {
public:
  void Run(pixmora::THotKeyCommand command) override { run.push_back(command); }
  std::vector<pixmora::THotKeyCommand> run;
};

class CompFormEventsTest : public CompFormTest {
protected:
  void SetUp() override {
    CompFormTest::SetUp();
    first = Open(160, 120);
  }
  // The all-types component's dialog, its window active.
  TCompForm* OpenAllTypes(platform::TMenuItem* menu = nullptr) {
    LoadComponent("dialog", menu);
    TCompForm* form = Build();
    form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form));
    test_support::ClearRecords();
    runner.calls.clear();
    return form;
  }
  pixmora::TImageForm* first = nullptr;
};

TEST_F(CompFormEventsTest, AChangeSendsTheValuesAndRunsTheInstantPreviewOnlyWhileAutomatic) {
  TCompForm* form = OpenAllTypes();
  Session().CompAutoPreview = 0;
  Slot(1).Check->SetChecked(false);  // its change event
  form->ParamsChanged(nullptr);
  EXPECT_TRUE(runner.calls.empty());

  Session().CompAutoPreview = 1;
  form->ParamsChanged(nullptr);
  EXPECT_EQ(Commands(), (std::vector<std::int32_t>{PXC_SETPARAMS, PXC_PROCESS}));
  EXPECT_EQ(LastData(PXC_SETPARAMS)[0], 0);  // C, unchecked: B has no value
  const PXCPARAMS p = Params(LastData(PXC_PROCESS));
  EXPECT_EQ(p.Src, Session().PreviewSource.pixels);
  EXPECT_EQ(p.Dst, Session().PreviewResult.pixels);
  EXPECT_EQ(QSize(p.Width, p.Height), QSize(120, 90));
  EXPECT_EQ(QRect(QPoint(p.X1, p.Y1), QPoint(p.X2, p.Y2)), QRect(0, 0, 120, 90));
  EXPECT_EQ(p.Preview, 1);
  EXPECT_EQ(p.Final, 0);
  EXPECT_EQ(p.SelMask, 0);
  // The component inverted the reduced copy into the result.
  EXPECT_EQ(*Session().PreviewResult.PixelAt(7, 5), ~*Session().PreviewSource.PixelAt(7, 5) & 0xFFFFFF);

  // With a selection the mask is asked for; without the preview shown, no run.
  pixmora::UDBuffer& doc = first->Doc;
  *doc.PixelAt(3, 3) |= pixmora::SelectionBit;
  pixmora::UpdateSelectionBox(doc);
  pixmora::TraceSelection(doc, false);
  test_support::ClearRecords();
  form->ParamsChanged(nullptr);
  EXPECT_EQ(Params(LastData(PXC_PROCESS)).SelMask, 1);
  test_support::ClearRecords();
  form->InstPreview->SetChecked(false);
  EXPECT_FALSE(form->InstPreviewBuf->Visible());
  form->ParamsChanged(nullptr);
  EXPECT_EQ(Commands(), std::vector<std::int32_t>{PXC_SETPARAMS});
  test_support::ClearRecords();
  form->InstPreview->SetChecked(true);  // shown again: runs at once
  EXPECT_EQ(Commands(), (std::vector<std::int32_t>{PXC_SETPARAMS, PXC_PROCESS}));
}

TEST_F(CompFormEventsTest, PresetSendsOneSetParamsAfterEveryControlShowsItsDefault) {
  Open(60, 60);  // window 2, the image parameter's default
  TCompForm* form = OpenAllTypes();
  Session().CompAutoPreview = 0;
  Slot(1).Check->SetChecked(false);
  Slot(2).Spin->SetValue(7);
  Slot(3).WindowNumber->SetValue(1);
  Slot(4).Spin->SetValue(99);
  Slot(5).List->SetItemIndex(0);
  Slot(6).Swatch->Brush()->SetColor(platform::TColor(0x123456));
  Slot(7).Spin->SetValue(3);
  Slot(8).Slider->SetPosition(1);
  Session().CompAutoPreview = 1;
  runner.calls.clear();
  test_support::ClearRecords();
  form->PresetBtn->Click();
  EXPECT_EQ(Commands(), (std::vector<std::int32_t>{PXC_PRESET, PXC_SETPARAMS, PXC_PROCESS}));
  EXPECT_EQ(std::count(runner.calls.begin(), runner.calls.end(), "Values"), 1);
  // The defaults, but the point: its words went through the spin edits'
  // pixels of the 60 x 60 image.
  std::vector<unsigned char> want(Entry().Defaults.Bytes, Entry().Defaults.Bytes + PXC_VALUES_SIZE);
  const std::uint32_t point = PixelToWord(WordToShownPixel(32768, 60), 60) | std::uint32_t(0xFFFF) << 16;
  constexpr int PointAt = 4 + 8 + 4 + 4 + 4 + 4;  // after C, F, G, I, L, O
  std::memcpy(want.data() + PointAt, &point, 4);
  EXPECT_EQ(LastData(PXC_SETPARAMS), want);
  EXPECT_EQ(Slot(3).Thumb->Tag(), 2);
  EXPECT_EQ(Slot(8).ValueText->Caption(), "128");
  EXPECT_EQ(Session().CompAutoPreview, 1);
}

TEST_F(CompFormEventsTest, DuringARunOnlyTheButtonsOfBAndStopStayEnabled) {
  TCompForm* form = OpenAllTypes();
  form->EnableControls(false);
  EXPECT_TRUE(Slot(0).Button->Enabled());
  EXPECT_TRUE(form->PreviewBtn->Enabled());
  EXPECT_EQ(form->PreviewBtn->Caption().toStdString(), pixmora::LangText("&Stop"));
  for (platform::TControl* c : std::initializer_list<platform::TControl*>{
           Slot(1).Check, Slot(2).Spin, Slot(3).Thumb, Slot(3).WindowNumber, Slot(4).Spin, Slot(5).List, Slot(6).Swatch,
           Slot(7).Spin, Slot(7).SpinY, Slot(8).Slider, form->OkBtn, form->CancelBtn, form->BrowseBtn, form->PresetBtn,
           form->HelpBtn, form->InstPreview, form->InstPreviewBuf, main})
    EXPECT_FALSE(c->Enabled()) << c->Name().toStdString();
  form->EnableControls(true);
  EXPECT_TRUE(main->Enabled());
  EXPECT_TRUE(Slot(8).Slider->Enabled());
  EXPECT_EQ(form->PreviewBtn->Caption().toStdString(), pixmora::LangText("&Preview"));
}

// Enter and Esc leave a focused control first (a spin edit checks its
// text), then come again to the dialog: one press is OK or Cancel.
TEST_F(CompFormEventsTest, EnterAndEscLeaveAControlAndThenPressOkAndCancel) {
  TCompForm* form = OpenAllTypes();
  kit::TKitSpinEdit* amount = Slot(2).Spin;
  amount->SetFocus();
  QTest::keyClick(amount, Qt::Key_Return);
  EXPECT_FALSE(amount->hasFocus());
  EXPECT_TRUE(runner.calls.empty());
  QCoreApplication::processEvents();
  EXPECT_EQ(runner.calls, std::vector<std::string>{"Ok"});
  for (platform::TControl* control : std::initializer_list<platform::TControl*>{Slot(5).List, Slot(4).Spin}) {
    runner.calls.clear();
    control->SetFocus();
    QTest::keyClick(control->Widget(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(runner.calls, std::vector<std::string>{"Cancel"}) << control->Name().toStdString();
  }
  // Without a focused control the key is the button's at once.
  runner.calls.clear();
  QTest::keyClick(form, Qt::Key_Escape);
  EXPECT_EQ(runner.calls, std::vector<std::string>{"Cancel"});
}

TEST_F(CompFormEventsTest, DigitsStayInASpinEditAndOtherKeysReachTheHotKeysWithTheirShift) {
  TCompForm* form = OpenAllTypes();
  Hotkeys hotkeys;
  pixmora::THotKeyCommands* previous = pixmora::SetHotKeyCommands(&hotkeys);
  kit::TKitSpinEdit* level = Slot(4).Spin;
  level->SetFocus();
  level->selectAll();
  QTest::keyClick(level, Qt::Key_4);
  QTest::keyClick(level, Qt::Key_7, Qt::KeypadModifier);
  EXPECT_EQ(level->Text(), "47");
  QTest::keyClick(level, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(hotkeys.run, std::vector<pixmora::THotKeyCommand>{pixmora::THotKeyCommand::EditDrawColor});
  EXPECT_EQ(level->Text(), "47");
  // A list keeps no digit: it goes on, and does not change the list.
  Slot(5).List->SetFocus();
  QTest::keyClick(Slot(5).List, Qt::Key_F1);
  EXPECT_EQ(hotkeys.run.size(), 2u);
  EXPECT_EQ(hotkeys.run.back(), pixmora::THotKeyCommand::Help);
  pixmora::SetHotKeyCommands(previous);
  (void)form;
}

TEST_F(CompFormEventsTest, EscOrEnterDuringARunAskForTheStopAndTheDialogStaysTheCloseBoxEndsTheRun) {
  TCompForm* form = OpenAllTypes();
  pixmora::Progress().BeginProgress(10);
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  // The close box ends the run, and the tool after it: the component's call
  // is still running, so the dialog stays until the tool goes.
  form->Close();
  pixmora::Progress().EndProgress();
  EXPECT_EQ(runner.calls, (std::vector<std::string>{"StopByKey", "StopByKey", "EndRun"}));
  EXPECT_TRUE(tools.calls.empty());
  EXPECT_EQ(Session().CompForm, form);
  EXPECT_TRUE(form->isVisible());
}

TEST_F(CompFormEventsTest, ActivationSwitchesToTheComponentsHelpAndBack) {
  TCompForm* form = OpenAllTypes();
  pixmora::SetMainHelpFile();
  const QString mainHelp = platform::Application()->HelpFile();
  form->Help2Comp(form);
  EXPECT_TRUE(platform::Application()->HelpFile().endsWith(QStringLiteral("alltypes")));
  EXPECT_NE(platform::Application()->HelpFile(), mainHelp);
  EXPECT_EQ(form->HelpContext(), 310);
  main->Show();
  main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main));
  EXPECT_EQ(platform::Application()->HelpFile(), mainHelp);
  EXPECT_TRUE(form->isVisible());
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form));
  EXPECT_TRUE(platform::Application()->HelpFile().endsWith(QStringLiteral("alltypes")));
}

TEST_F(CompFormEventsTest, AColourChangeReadsTheControlsAgainWithThePreviewsStale) {
  tools::testing::ToolTestContext t;
  // The colour's label reads the shell's texts, as in the program.
  component_tool_fixture::ShellFakeToolHost host{t.log};
  t.context.Host = &host;
  filters::TFilterHosts hosts;
  pixmora::TFilterHostLink* previous = pixmora::SetFilterHostLink(&hosts);
  pixmora::InstallColourTools(*main);
  TCompForm* form = OpenAllTypes();
  t.context.CurrentTool = &component_tool;
  Slot(6).Swatch->Brush()->SetColor(platform::TColor(0x00CCBBAA));  // no change event
  Session().CompValues[96] = 1;
  Session().CompLastValues[96] = 0;
  tools::ColorsChanged();
  EXPECT_EQ(Commands(), (std::vector<std::int32_t>{PXC_SETPARAMS, PXC_PROCESS}));
  std::uint32_t colour;
  std::memcpy(&colour, LastData(PXC_SETPARAMS).data() + 4 + 8 + 4 + 4 + 4, 4);
  EXPECT_EQ(colour, 0xAABBCCu);
  EXPECT_EQ(Session().CompValues[96], 0);
  EXPECT_EQ(Session().CompLastValues[96], 1);
  QString label;
  ASSERT_TRUE(tools::ColourHooks().ComponentSwatchLabel);
  EXPECT_TRUE(tools::ColourHooks().ComponentSwatchLabel(Slot(6).Swatch, label));
  EXPECT_EQ(label, "Colour");
  EXPECT_FALSE(tools::ColourHooks().ComponentSwatchLabel(main->DrawCol, label));
  // Under another tool the colours are the brush's.
  t.context.CurrentTool = nullptr;
  test_support::ClearRecords();
  tools::ColorsChanged();
  EXPECT_TRUE(Commands().empty());
  (void)form;
  pixmora::SetFilterHostLink(previous);
}

TEST_F(CompFormEventsTest, BrowseOpensTheFoldersEffectBrowserAndNothingForATopLevelComponent) {
  RecordingHosts hosts;
  pixmora::TFilterHostLink* previous = pixmora::SetFilterHostLink(&hosts);
  platform::TMenuItem* folder = AddFolder();
  TCompForm* form = OpenAllTypes(folder);
  ASSERT_TRUE(form->BrowseBtn->Visible());
  form->BrowseBtn->Click();
  QCoreApplication::processEvents();
  EXPECT_EQ(hosts.browsed, std::vector<platform::TComponent*>{folder->Items(0)});
  EXPECT_EQ(tools.calls, std::vector<std::string>{"ReselectLastTool"});

  const int built = Session().CompParams.CompIndex;
  AddComponent("Ver=2\rName=Top\rPar1=I,N,0,9,1", main->Image1);
  form->BrowseBtnClick(form);
  QCoreApplication::processEvents();
  EXPECT_EQ(hosts.browsed.size(), 1u);
  // The form frees the rows of the component it was built for.
  Session().CompParams.CompIndex = built;
  pixmora::SetFilterHostLink(previous);
}

TEST_F(CompFormEventsTest, AClickOnThePreviewGoesToTheComponentScaled) {
  TCompForm* form = OpenAllTypes();
  QTest::mouseClick(form->InstPreviewBuf, Qt::RightButton, {}, QPoint(119, 45));
  const std::vector<unsigned char> data = LastData(PXC_CLICK);
  ASSERT_EQ(data.size(), sizeof(PXCCLICK));
  PXCCLICK click;
  std::memcpy(&click, data.data(), sizeof click);
  EXPECT_EQ(click.X, 65535);
  EXPECT_EQ(click.Y, 45 * 65535 / 89);
  EXPECT_EQ(QSize(click.Width, click.Height), QSize(120, 90));
  EXPECT_EQ(click.Right, 1);
  EXPECT_EQ(click.Preview, 1);
}

TEST_F(CompFormEventsTest, AnotherWindowNumberShowsThatWindowAndTheCurrentOneAsItWas) {
  pixmora::TImageForm* second = Open(30, 90);
  ASSERT_EQ(pixmora::CurImage, &second->Doc);
  pixmora::UDBuffer saved;
  saved.Alloc({30, 90});
  saved.Box({0, 0, 29, 89}, 0x00ABCDEF);
  runner.saved = &saved;
  OpenAllTypes();
  // The default 2 is the current image: its unchanged copy shows.
  EXPECT_EQ(*Slot(3).ThumbPixels->PixelAt(0, 0), 0x00ABCDEFu);
  EXPECT_EQ(QSize(Slot(3).Thumb->Width(), Slot(3).Thumb->Height()), QSize(30, 90));
  Slot(3).WindowNumber->SetValue(1);
  EXPECT_EQ(Slot(3).Thumb->Tag(), 1);
  EXPECT_EQ(*Slot(3).ThumbPixels->PixelAt(0, 0), *first->Doc.PixelAt(0, 0));
  EXPECT_EQ(Commands(), (std::vector<std::int32_t>{PXC_SETPARAMS, PXC_PROCESS}));
  EXPECT_EQ(LastData(PXC_SETPARAMS)[4 + 8], 1);
}

TEST_F(CompFormEventsTest, AFaultInTheInstantPreviewIsShownOnceAndTheDialogGoesOn) {
  LoadComponent("faultdlg");
  TCompForm* form = Build();
  boxes.shown.clear();
  Slot(0).Spin->SetValue(1);  // mode 1: a wild write after half the rows
  ASSERT_EQ(boxes.shown.size(), 1u);
  const std::string text = pixmora::LangText("ErrPXC") + " Fault Dialog " + pixmora::LangText("ErrPXC2");
  EXPECT_EQ(boxes.shown[0].text.toStdString(), text);
  EXPECT_EQ(boxes.shown[0].caption.toStdString(), pixmora::LangText("Err"));
  Slot(0).Spin->SetValue(0);
  EXPECT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(Session().CompForm, form);

  // In Preset and in a click on the preview: the same box.
  Slot(0).Spin->SetValue(11);
  boxes.shown.clear();
  form->PresetBtn->Click();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(Slot(0).Spin->GetAsInteger(), 0);  // the controls went back all the same

  // In PXC_BUTTON: the application's error box, from the event.
  Slot(0).Spin->SetValue(10);
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form));
  boxes.shown.clear();
  QTest::mouseClick(Slot(1).Button, Qt::LeftButton);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].flags & platform::MB_ICONMASK, unsigned(platform::MB_ICONSTOP));
  EXPECT_EQ(boxes.shown[0].text.toStdString().rfind(pixmora::LangText("ErrPXC") + " Fault Dialog", 0), 0u);
}

}  // namespace
}  // namespace comp_form_events_test
