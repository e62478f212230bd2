// The component parameter dialog's layout: its size and place, the instant
// preview's size, the rows of every parameter type, and the value block it
// packs from its controls.
#include <climits>
#include <cstring>
#include <filesystem>

#include <QCoreApplication>
#include <QPointer>

#include "app/forms/image_forms.h"
#include "app/forms/view.h"
#include "app/services/preference_values.h"
#include "components/docking/caption_painter.h"
#include "components/docking/event_scroll_box.h"
#include "components/kit/spin_edit.h"
#include "filters/components/component_values.h"
#include "platform/extctrls.h"
#include "platform/stdctrls.h"
#include "tests/filters/comp_form_fixture.h"
#include "tests/support/data.h"
#include "tests/support/files.h"

namespace comp_form_test {
namespace {

using namespace filters;

// Every type, in the order of the row heights' table; the integer is for
// experts only.
const char* const AllTypes =
    "Ver=2\rName=All\rOpt=PW\rPar1=B,Press\rPar2=C,Check,1\rPar3=F,Amount,2,0.5,0,10,1.5\rPar4=G,Image,2\r"
    "Par5=I2,Level,1,100,10\rPar6=L,List,3,One,Two,Three,2\rPar7=O,Colour,FF8000\rPar8=P,Point,32768,65535\r"
    "Par9=S,Slide,0,255,128";

TEST_F(CompFormTest, TheInstantPreviewsScaleIsSinglePrecisionAndTheDialogWidensForIt) {
  const struct {
    int width, height;
    int previewWidth, previewHeight;
    int dialogWidth;
  } cases[] = {
      {400, 300, 120, 90, 396},  // 264 + 120 + 12
      {1000, 10, 119, 1, 395},   // 1000 x 0.12f is 119.99999 in double
      {1, 1, 90, 90, 386},       // at least 122 beside the rows
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    Open(c.width, c.height);
    AddComponent("Ver=2\rName=W\rOpt=PW\rPar1=I,N,0,9,1");
    TCompForm* form = Build();
    EXPECT_EQ(form->Width(), c.dialogWidth);
    EXPECT_EQ(form->InstPreviewBuf->Width(), c.previewWidth);
    EXPECT_EQ(form->InstPreviewBuf->Height(), c.previewHeight);
    EXPECT_EQ(Session().PreviewSource.Width(), c.previewWidth);
    EXPECT_EQ(Session().PreviewResult.Height(), c.previewHeight);
    // One row of 25, the buttons' 65, or the preview's height and 38.
    EXPECT_EQ(form->ClientHeight(), std::max(25 + 2 + 65, c.previewHeight + 38));
    EXPECT_EQ(form->InstPreviewBuf->Left(), 260 + (c.dialogWidth - 264 - c.previewWidth) / 2);
    EXPECT_TRUE(form->InstPreview->Visible());
    EXPECT_TRUE(form->InstPreviewBuf->Visible());
    EXPECT_TRUE(form->PreviewBtn->Visible());
    form->Closing = 1;
    delete form;
    delete pixmora::ImgForms[0];
  }
}

TEST_F(CompFormTest, PreviewAndBrowseShowOnlyWhereTheyServe) {
  Open(40, 30);
  AddComponent("Ver=2\rName=Top\rPar1=I,N,0,9,1", main->Image1);
  TCompForm* form = Build();
  EXPECT_FALSE(form->PreviewBtn->Visible());   // no option P
  EXPECT_FALSE(form->InstPreview->Visible());  // no option W
  EXPECT_FALSE(form->BrowseBtn->Visible());    // its item lies in the Image menu itself
  for (platform::TControl* c : std::initializer_list<platform::TControl*>{form->OkBtn, form->CancelBtn, form->PresetBtn,
                                                                          form->HelpBtn, form->CopyrightMessage})
    EXPECT_TRUE(c->Visible());
  EXPECT_EQ(form->Width(), 264);
  // A tool window on top of the others, no child of the main window: a run
  // that disables the main window leaves it usable.
  EXPECT_EQ(form->windowFlags() & Qt::WindowStaysOnTopHint, Qt::WindowStaysOnTopHint);
  EXPECT_EQ(form->parentWidget(), nullptr);
  form->Closing = 1;
  delete form;

  AddComponent("Ver=2\rName=Inside\rOpt=P\rPar1=I,N,0,9,1", AddFolder());
  form = Build();
  EXPECT_TRUE(form->BrowseBtn->Visible());
  EXPECT_TRUE(form->PreviewBtn->Visible());
  EXPECT_EQ(form->Cap->ApplicationName(), "Inside");
}

TEST_F(CompFormTest, TheToolsDialogGoesAQuarterIntoTheImageWindowKeptOnTheWorkArea) {
  pixmora::TImageForm* window = Open(200, 150);
  AddComponent("Ver=2\rName=Q\rPar1=I,N,0,9,1");
  TCompForm* form = Build();
  docking::TEventScrollBox* box = window->MaxSize;
  const QPoint origin = box->ClientToScreen(QPoint(0, 0));
  EXPECT_EQ(form->Left(), origin.x() + (box->Width() - form->Width()) / 4);
  EXPECT_EQ(form->Top(), origin.y() + (box->Height() - form->Height()) / 4);
  form->Closing = 1;
  delete form;

  window->SetBounds(ScreenWidth - 60, ScreenHeight - 50, window->Width(), window->Height());
  QCoreApplication::processEvents();
  form = Build();
  EXPECT_EQ(form->Left(), ScreenWidth - form->Width());
  EXPECT_EQ(form->Top(), ScreenHeight - form->Height());
}

TEST_F(CompFormTest, ItOpensCentredThenWhereItLastClosed) {
  AddComponent("Ver=2\rName=C\rPar1=I,N,0,9,1");
  QPointer<TCompForm> form = new TCompForm(session, platform::Application());
  EXPECT_EQ(form->Left(), (ScreenWidth - form->Width()) / 2);
  EXPECT_EQ(form->Top(), (ScreenHeight - form->Height()) / 2);
  form->SetBounds(300, 200, form->Width(), form->Height());
  form->Show();
  form->Close();  // the user's close: Cancel
  EXPECT_EQ(tools.calls, std::vector<std::string>{"ReselectLastTool"});
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(form.isNull());
  EXPECT_EQ(CompFormState.Place.Left, 300);
  EXPECT_EQ(CompFormState.Place.Top, 200);

  form = new TCompForm(session, platform::Application());
  EXPECT_EQ(QPoint(form->Left(), form->Top()), QPoint(300, 200));
  // The brush's first dialog goes beside the image, a later one stays.
  pixmora::TImageForm* window = Open(50, 40);
  Session().CompForm = form;
  BuildCompForm(session, form, false);
  const QPoint origin = window->MaxSize->ClientToScreen(QPoint(0, 0));
  EXPECT_EQ(QPoint(form->Left(), form->Top()), origin + QPoint(4, 4));
  EXPECT_EQ(CompFormState.NearImage, 0);
  // Closed by the tool: no tool selected again.
  form->Closing = 1;
  form->Close();
  EXPECT_EQ(tools.calls.size(), 1u);
}

TEST_F(CompFormTest, RowsAddUpByTypeAndAHiddenRowLeavesNoGap) {
  Open(201, 101);
  Open(30, 20);
  AddComponent(AllTypes);
  const int heights[] = {26, 23, 25, 94, 25, 26, 27, 26, 22};
  int expert = 0;
  for (int h : heights) expert += h;
  EXPECT_EQ(ParamRowsHeight(Session()), expert);
  pixmora::Level = 0;
  EXPECT_EQ(ParamRowsHeight(Session()), expert - 25);

  for (int level : {1, 0}) {
    SCOPED_TRACE(level ? "expert" : "novice");
    pixmora::Level = level;
    TCompForm* form = Build(false);
    EXPECT_EQ(form->ClientHeight(), (level ? expert : expert - 25) + 2);
    // The first control of each row, at the row's top.
    const int tops[] = {Slot(0).Button->Top(), Slot(1).Check->Top(), Slot(2).Spin->Top(),
                        Slot(3).BoxTop,        Slot(4).Spin->Top(),  Slot(5).List->Top(),
                        Slot(6).Swatch->Top(), Slot(7).SpinY->Top(), Slot(8).Slider->Top()};
    int top = 4;
    for (int i = 0; i < 9; ++i) {
      if (i == 4 && level == 0) {
        EXPECT_FALSE(Slot(4).Spin->Visible());
        EXPECT_FALSE(Entry().CaptionLabels[4]->Visible());
        continue;
      }
      EXPECT_EQ(tops[i], top) << "row " << i;
      top += heights[i];
    }
    form->Closing = 1;
    delete form;
  }
  // Building said nothing to the component.
  EXPECT_TRUE(runner.calls.empty());
}

TEST_F(CompFormTest, SlidersPageByASixteenthOfTheirRange) {
  AddComponent("Ver=2\rName=S\rPar1=S,Wide,0,255,128\rPar2=S,Narrow,0,10,3\rPar3=S,Odd,-20,15,-7");
  Build(false);
  EXPECT_EQ(Slot(0).Slider->LargeChange(), 16);
  EXPECT_EQ(Slot(1).Slider->LargeChange(), 1);
  EXPECT_EQ(Slot(2).Slider->LargeChange(), 2);  // 36 positions
  EXPECT_EQ(Slot(2).Slider->Position(), -7);
  EXPECT_EQ(Slot(1).ValueText->Caption(), "3");
  // The slider fills what the caption and the value leave.
  const platform::TLabel* caption = Entry().CaptionLabels[0];
  EXPECT_EQ(Slot(0).Slider->Left(), caption->Width() + 6);
  EXPECT_EQ(Slot(0).Slider->Left() + Slot(0).Slider->Width() + 2, Slot(0).ValueText->Left());
}

// Lines a component may write: ranges at the integer limits, the minimum
// above the maximum, decimals out of range. The dialog builds and paints;
// every control lies inside it and shows what is sent.
TEST_F(CompFormTest, HostileLinesShowWhatTheySendInsideTheDialog) {
  Open(64, 48);
  const struct {
    const char* line;
    double value;  // what is shown and sent
  } cases[] = {
      // A slider holds less than the whole 32-bit range; its range is the
      // line's narrowed as far as it must be, around the default.
      {"S,HugeSlide,-2147483648,2147483647,0", 0},
      {"S,Low,-2147483648,2147483646,-2147483648", -2147483648.0},
      {"S,Turned,2147483647,-2147483648,5", 5},
      {"S,High,0,2147483647,2147483647", 2147483647},
      {"S,Top,-2147483648,2147483647,2147483647", 2147483647},
      {"S,Below,-2147483648,0,-2147483648", -2147483648.0},
      {"S,BelowTop,-2147483648,0,0", 0},
      {"S,AboveLow,0,2147483647,0", 0},
      {"S,Negative,-20,-5,-10", -10},
      // A default outside the line's range: within what the slider holds.
      {"S,Under,-20,-5,-30", -20},
      {"S,Over,0,2147483647,-1", 67108864},
      {"S,Reversed,10,0,3", 3},
      {"I,Name,100,1,50", 50},
      {"I,Name,100,1,500", 100},
      {"I,Limits,2147483647,-2147483648,-2147483648", -2147483648.0},
      {"I,Equal,5,5,2147483647", 2147483647},
      {"F,Many,99,0.5,0,10,1.5", 1.5},
      {"F,Negative,-5,0.5,0,10,1.5", 2},
      {"F,Reversed,2,1,10,0,5.5", 5.5},
      {"F,Wide,15,1e308,-1.7976931348623157e308,1.7976931348623157e308,-2.2250738585072014e-308", 0},
      {"L,List,2,a,b,-2147483648", 0},
      {"L,List,2,a,b,2147483647", 0},
      {"G,Image,-2147483648", 1},
      {"C,Check,-2147483648", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    AddComponent(std::string("Ver=2\rName=H\rOpt=PW\rPar1=") + c.line);
    TCompForm* form = Build(true);
    const int type = Entry().ParTypes[0];
    ASSERT_NE(type, PXCT_NONE);
    EXPECT_FALSE(form->grab().isNull());
    ReadParamControls(Session());
    const ShownAndSent v = ShownAndSentOf(Slot(0), type, Session().CompValues.data());
    EXPECT_EQ(v.shown, v.sent);
    EXPECT_EQ(v.sent, c.value);
    for (platform::TControl* control :
         std::initializer_list<platform::TControl*>{Slot(0).Spin, Slot(0).Slider, Slot(0).List, Slot(0).ValueText})
      if (control) {
        EXPECT_GE(control->Left(), 0);
        EXPECT_LE(control->Left() + control->Width(), form->ClientWidth());
      }
    if (Slot(0).Spin && type == PXCT_FLOAT) {
      EXPECT_GE(Slot(0).Spin->Decimal(), 0);
      EXPECT_LE(Slot(0).Spin->Decimal(), 15);
      EXPECT_GE(Slot(0).Spin->Left(), Entry().CaptionLabels[0]->Width());
    }
    if (platform::TScrollBar* bar = Slot(0).Slider) {
      EXPECT_LE(std::int64_t(bar->Max()) - bar->Min() + bar->LargeChange(), std::int64_t(INT32_MAX));
    }
    form->Closing = 1;
    FreeParamControls(Session());
    delete form;
  }
  // Numbers that are not finite make no row.
  for (const char* line : {"F,Inf,2,inf,0,10,1", "F,NaN,2,0.5,nan,10,1", "F,Inf,2,0.5,0,10,-inf"}) {
    AddComponent(std::string("Ver=2\rName=H\rPar1=") + line + "\rPar2=I,After,0,9,5");
    EXPECT_EQ(Entry().ParTypes[0], PXCT_NONE) << line;
    EXPECT_EQ(Entry().ParTypes[1], PXCT_INT) << line;
  }
}

// The descriptions the fuzz target was seeded with and those it found: each
// that makes a component builds its dialog, which paints and shows what it
// sends.
TEST_F(CompFormTest, FuzzedDescriptionsBuildAndPaint) {
  Open(30, 20);
  std::vector<std::filesystem::path> files;
  for (const std::filesystem::path& dir : {std::filesystem::path(PIXMORA_FUZZ_SEEDS) / "compdesc",
                                           std::filesystem::path(test_support::DataDir()) / "fuzz" / "compdesc"})
    if (std::filesystem::is_directory(dir))
      for (const auto& e : std::filesystem::directory_iterator(dir)) files.push_back(e.path());
  ASSERT_FALSE(files.empty());
  for (const auto& path : files) {
    SCOPED_TRACE(path.string());
    CompDescText = test_support::ReadFile(path.string());
    CompTable[std::size_t(CompCount)].Path = "/comps/fuzzed.pxc";
    if (!ParseCompDescription(0)) continue;
    Session().CompParams.CompIndex = CompCount - 1;
    TCompForm* form = Build(true);
    EXPECT_FALSE(form->grab().isNull());
    ReadParamControls(Session());
    const unsigned char* at = Session().CompValues.data();
    for (int i = 0; i < MaxParams; ++i) {
      const int type = Entry().ParTypes[std::size_t(i)];
      if (type != PXCT_NONE && type != PXCT_BUTTON) {
        const ShownAndSent v = ShownAndSentOf(Slot(i), type, at);
        EXPECT_EQ(v.shown, v.sent) << "parameter " << i + 1;
      }
      at += ValueSize(type);
    }
    form->Closing = 1;
    FreeParamControls(Session());
    delete form;
  }
}

TEST_F(CompFormTest, AnImageParameterShowsAWindowThatIsOpen) {
  Open(80, 60);
  Open(40, 60);
  const struct { int value, shown; } cases[] = {{5, 2}, {0, 1}, {2, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    AddComponent("Ver=2\rName=G\rPar1=G,Image," + std::to_string(c.value));
    TCompForm* form = Build(false);
    EXPECT_EQ(Slot(0).Thumb->Tag(), c.shown);
    EXPECT_EQ(Slot(0).WindowNumber->GetAsInteger(), c.shown);
    EXPECT_EQ(Slot(0).WindowNumber->Tag(), 5);
    // Window 2 is 40 x 60: 60 x 90 centred in the 120 x 90 box.
    const int tw = c.shown == 2 ? 60 : 120, th = c.shown == 2 ? 90 : 90;
    EXPECT_EQ(Slot(0).Thumb->Width(), tw);
    EXPECT_EQ(Slot(0).Thumb->Height(), th);
    EXPECT_EQ(Slot(0).Thumb->Left(), Slot(0).BoxLeft + (120 - tw) / 2);
    form->Closing = 1;
    delete form;
  }
}

// The packing of every type from controls set by hand.
TEST_F(CompFormTest, ReadingTheControlsPacksEachTypeAsTheProtocolSays) {
  Open(201, 101);
  AddComponent(AllTypes);
  Build(false);
  Slot(1).Check->SetChecked(false);
  Slot(2).Spin->SetValue(3.25);
  Slot(4).Spin->SetText(QStringLiteral("42"));
  Slot(5).List->SetItemIndex(2);
  Slot(6).Swatch->Brush()->SetColor(platform::TColor(0x00332211));  // a system colour, blue first
  Slot(7).Spin->SetValue(100);
  Slot(7).SpinY->SetValue(50);
  Slot(8).Slider->SetPosition(200);
  Session().CompValues[96] = 0x5A;
  ReadParamControls(Session());

  std::vector<unsigned char> want;
  auto put32 = [&want](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) want.push_back(static_cast<unsigned char>(v >> (8 * i)));
  };
  const double amount = 3.25;
  put32(0);  // C (B has no value)
  want.insert(want.end(), reinterpret_cast<const unsigned char*>(&amount),
              reinterpret_cast<const unsigned char*>(&amount) + 8);
  put32(1);                                   // G: the view's Tag, window 1
  put32(42);                                  // I
  put32(3);                                   // L: the index + 1
  put32(0x112233);                            // O: red first
  put32(32767 | std::uint32_t(32767) << 16);  // P: 100 * 65535 / 200 and 50 * 65535 / 100
  put32(200);                                 // S
  EXPECT_EQ(std::vector<unsigned char>(Session().CompValues.begin(), Session().CompValues.begin() + long(want.size())),
            want);
  EXPECT_EQ(Session().CompValues[want.size()], 0);
  EXPECT_EQ(Session().CompValues[96], 0x5A);  // the host's mark is not a value
  EXPECT_EQ(Slot(8).ValueText->Caption(), "200");
}

TEST_F(CompFormTest, AOnePixelSidePacksTheWordZero) {
  Open(1, 1);
  AddComponent("Ver=2\rName=P\rPar1=P,Point,65535,65535");
  Build(false);
  EXPECT_EQ(Slot(0).Spin->GetAsInteger(), 0);
  Session().CompValues.fill(0xFF);
  ReadParamControls(Session());
  std::uint32_t words;
  std::memcpy(&words, Session().CompValues.data(), 4);
  EXPECT_EQ(words, 0u);
}

TEST_F(CompFormTest, APointShowsTheDefaultsAsPixelsRounded) {
  Open(101, 51);
  AddComponent("Ver=2\rName=P\rPar1=P,Point,32768,65535\rPar2=F,Wide,3,0.125,-10,10,0");
  Build(false);
  EXPECT_EQ(Slot(0).Spin->GetAsInteger(), 50);  // 100 * 32768 / 65535 + 0.5
  EXPECT_EQ(Slot(0).SpinY->GetAsInteger(), 50);
  EXPECT_EQ(Slot(0).Spin->MaxValue(), 100);
  EXPECT_EQ(Slot(0).SpinY->MaxValue(), 50);
  EXPECT_EQ(Slot(0).Spin->Left() + Slot(0).Spin->Width() + 3, Slot(0).SpinY->Left());
  // x 3 digits, y 2: 7 a digit and 29.
  EXPECT_EQ(Slot(0).Spin->Width(), 50);
  EXPECT_EQ(Slot(0).SpinY->Width(), 43);
  // Decimals 3 and "-10" with its point at 4: (3 + 4) * 7 + 27.
  EXPECT_EQ(Slot(1).Spin->Width(), 76);
  EXPECT_EQ(Slot(1).Spin->Left(), 259 - 76 - 2);
}

}  // namespace
}  // namespace comp_form_test
