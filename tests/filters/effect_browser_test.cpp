// The effect browser: a folder of twelve test components gives twelve
// thumbnails, each the component run on the image sampled to the cell,
// each component unloaded after its thumbnail and the current tool left as
// it was; one that lost its PXCPROCESS gives an empty cell without caption;
// a double-click chooses the component that starts when the tool resumes.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <filesystem>

#include "app/document/undo.h"
#include "app/forms/image_forms.h"
#include "app/forms/view.h"
#include "components/docking/ds_progress.h"
#include "filters/components/component_table.h"
#include "platform/extctrls.h"
#include "platform/menus.h"
#include "platform/stdctrls.h"
#include "platform/treeview.h"
#include "tests/filters/browse_fixture.h"

namespace effect_browser_test {

using namespace filters;
namespace fs = std::filesystem;
using comp_form_test::Session;

namespace {

enum Kind { Inverts, Selects, Keeps };

struct Effect {
  const char* component;
  Kind kind;
};

// In folder order: what each copy does to the picture.
const Effect Effects[] = {{"invert", Inverts}, {"dialog", Inverts}, {"icons", Inverts}, {"select", Selects},
                          {"types", Keeps},    {"getdesc", Keeps},  {"both", Keeps},    {"named", Keeps},
                          {"invert", Inverts}, {"dialog", Inverts}, {"icons", Inverts}, {"types", Keeps}};
constexpr int EffectCount = int(std::size(Effects));

bool LoadedFile(const std::string& path) {
  void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (h) dlclose(h);
  return h != nullptr;
}

class EffectBrowser : public browse_fixture::BrowseTest {
protected:
  void SetUp() override {
    BrowseTest::SetUp();
    dirs_ = CompDirList;
    CompDirList = {"Folder"};
    folder = AddFolder();
    for (int i = 0; i < EffectCount; ++i) {
      const std::string copy = dir / ("c" + std::to_string(10 + i) + ".pxc");
      fs::copy_file(test_support::ComponentPath(Effects[i].component), copy);
      TComponentModule module;
      ASSERT_TRUE(module.Load(copy)) << module.Reason();
      const int index = AddComponent(module.Desc(), folder);
      ASSERT_EQ(index, i);
      CompTable[std::size_t(index)].Path = copy;
      paths.push_back(copy);
    }
    ASSERT_EQ(folder->Count(), EffectCount + 2);
    main->BrowserEffectMode = bmEffects;
    main->BrowserItem = folder->Items(0);
    pixmora::Tools().SuspendTool();
    kept = c.CurrentTool;
  }
  void TearDown() override {
    Close();
    CompDirList = dirs_;
    BrowseTest::TearDown();
  }

  // The image sampled to 120 x 90 (three times its 40 x 30) and run
  // through the effect.
  std::vector<std::uint32_t> Expected(Kind kind) const {
    std::vector<std::uint32_t> v;
    for (int y = 0; y < 90; ++y)
      for (int x = 0; x < 120; ++x) {
        const std::uint32_t p = original[std::size_t(y / 3 * 40 + x / 3)];
        switch (kind) {
          case Inverts: v.push_back((p & 0xFF000000u) | (~p & 0xFFFFFFu)); break;
          case Selects: v.push_back(x < 3 && y < 3 ? p | PXC_SELECTION_BIT : p & ~PXC_SELECTION_BIT); break;
          case Keeps: v.push_back(p); break;
        }
      }
    return v;
  }
  static std::vector<std::uint32_t> Picture(const rasteron::Buffer& b) {
    std::vector<std::uint32_t> v;
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) v.push_back(*b.PixelAt(x, y));
    return v;
  }

  // The copy of item k becomes the build's test component name.
  void Replace(int k, const char* name) {
    fs::copy_file(test_support::ComponentPath(name), paths[std::size_t(k)], fs::copy_options::overwrite_existing);
  }
  // An edit, as Color > Limit Colors would leave it: one step, one change;
  // the picture after it, or none when the step was refused.
  std::vector<std::uint32_t> Edit() {
    if (!pixmora::PushUndo(&window->Doc, "Edit", &window->Doc, -1, 0, 0, 0)) return {};
    for (int x = 0; x < 40; ++x) *window->Doc.PixelAt(x, 0) = 0x123456;
    window->Doc.Modified = 1;
    return Pixels();
  }

  platform::TMenuItem* folder = nullptr;
  std::vector<std::string> paths;
  tools::P_icon* kept = nullptr;

private:
  std::vector<std::string> dirs_;
};

TEST_F(EffectBrowser, TwelveComponentsGiveTwelveThumbnailsOfTheImage) {
  Open();
  ASSERT_EQ(form->BrowserItemCount(), EffectCount);
  EXPECT_EQ(form->TreeView->Selected()->Text(), QStringLiteral("Folder"));
  for (int k = 0; k < EffectCount; ++k) {
    SCOPED_TRACE(std::string(Effects[k].component) + " as item " + std::to_string(k));
    form->ScrollBox->SetVertPosition(k / form->Columns() * 118);
    Tick();
    auto* slot = Shown(k);
    ASSERT_NE(slot, nullptr);
    ASSERT_NE(slot->Thumb.pixels, nullptr);
    EXPECT_EQ(slot->Thumb.Width(), 120);
    EXPECT_EQ(slot->Thumb.Height(), 90);
    EXPECT_EQ(Picture(slot->Thumb), Expected(Effects[k].kind));
    EXPECT_EQ(slot->Label->Caption().toStdString(), TranslateCompName(CompTable[std::size_t(k)].Name));
    EXPECT_TRUE(slot->View->Hint().isEmpty());
    EXPECT_FALSE(LoadedFile(paths[std::size_t(k)])) << "unloaded after its thumbnail";
    EXPECT_EQ(c.CurrentTool, kept);
  }
  EXPECT_EQ(window->Doc.Width(), 40);
  EXPECT_EQ(Pixels(), original) << "the image itself is untouched";
}

TEST_F(EffectBrowser, AComponentWithoutItsEntryGivesAnEmptyCellWithoutCaption) {
  Replace(0, "noprocess");
  Open();
  Tick(2);
  auto* slot = Shown(0);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->Thumb.pixels, nullptr);
  EXPECT_EQ(slot->View->Width(), 120);
  EXPECT_EQ(slot->View->Height(), 90);
  EXPECT_TRUE(slot->Label->Caption().isEmpty());
  ASSERT_NE(Shown(1), nullptr);
  EXPECT_FALSE(Shown(1)->Label->Caption().isEmpty());
  EXPECT_EQ(c.CurrentTool, kept);
}

TEST_F(EffectBrowser, DoubleClickStartsTheComponentOnTheWholeImage) {
  TCompSession* before = RunningCompSession();
  Open();
  Tick(2);
  ASSERT_NE(Shown(1), nullptr);
  form->ThumbDblClick(Shown(1)->View);
  EXPECT_EQ(form->ModalResult(), platform::mrOk);
  EXPECT_EQ(ChosenComponent, 1);
  EXPECT_EQ(c.SuspendedTool, &component_tool);
  Close();
  // The thumbnails' session, with its image table, went with the browser:
  // no session of its own is left running.
  EXPECT_EQ(RunningCompSession(), before);
  EXPECT_TRUE(Session().CompImages.empty());

  test_support::ClearRecords();
  pixmora::Tools().ResumeTool();
  EXPECT_EQ(c.CurrentTool, &component_tool);
  EXPECT_TRUE(LoadedFile(paths[1]));
  ASSERT_NE(Session().CompForm, nullptr) << "the component's dialog";
  EXPECT_EQ(component_tool.SavedImage.Width(), 40);
  EXPECT_EQ(component_tool.SavedImage.Height(), 30);
  // The start, as the component got it: over the whole image.
  PXCPARAMS p{};
  for (const auto& r : test_support::ComponentRecords())
    if (r.component == "dialog" && r.command == PXC_INIT && r.data.size() == sizeof p) {
      std::memcpy(&p, r.data.data(), sizeof p);
      break;
    }
  EXPECT_EQ(p.Width, 40);
  EXPECT_EQ(p.Height, 30);
  EXPECT_EQ(p.X2, 39);
  EXPECT_EQ(p.Y2, 29);
}

// Every host message from inside every call of a thumbnail: the sending
// component beside one that sends what the plan says from PXC_INIT,
// PXC_SETPARAMS, PXC_PROCESS and PXC_DONE. The thumbnails work on pictures of
// their own: the user's edited picture keeps its pixels, size, undo step,
// changed mark and window, and closing it still asks.
TEST_F(EffectBrowser, AThumbnailRunLeavesTheUsersPictureItsUndoAndItsMark) {
  Replace(0, "sender");
  Replace(1, "scripted");
  const std::vector<std::uint32_t> edited = Edit();
  ASSERT_FALSE(edited.empty());
  window->ProgressBar->SetMax(100);
  std::vector<std::int32_t> commands;
  test_support::SetPlan([&commands](std::int32_t command, const void*) -> std::vector<PXCTESTMSG> {
    commands.push_back(command);
    return {{PXCM_PREVIEW, 0, 0},  {PXCM_OK, 0, 0},           {PXCM_CANCEL, 0, 0},   {PXCM_NEWIMAGE, 3, 54960},
            {PXCM_SETPARAM, 1, 5}, {PXCM_PROGRESSMAX, 77, 0}, {PXCM_PROGRESS, 1, 0}, {PXCM_AUTOPREVIEW_OFF, 0, 0}};
  });
  Open();
  Tick(3);
  QCoreApplication::processEvents();
  ASSERT_NE(Shown(0), nullptr);
  ASSERT_NE(Shown(1), nullptr);
  EXPECT_EQ(commands, (std::vector<std::int32_t>{PXC_INIT, PXC_SETPARAMS, PXC_PROCESS, PXC_DONE}));
  // The thumbnail is the component's work on the picture sampled to the cell.
  EXPECT_EQ(Picture(Shown(1)->Thumb).size(), std::size_t(120 * 90));
  Close();
  QCoreApplication::processEvents();
  test_support::SetPlan(nullptr);

  for (const char* name : {"sender", "scripted"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(test_support::ReenteredCalls(name), 0);
    // A new picture is refused: no pixels.
    for (const auto& r : test_support::ComponentRecords())
      if (r.component == name && r.command == PXC_RECORD_ANSWER && r.data.size() == 16) {
        std::int64_t a[2];
        std::memcpy(a, r.data.data(), 16);
        if (a[0] == PXCM_NEWIMAGE || a[0] == PXCM_PROGRESS) {
          EXPECT_EQ(a[1], a[0] == PXCM_PROGRESS ? 1 : 0);
        }
      }
  }
  EXPECT_EQ(c.CurrentTool, kept);
  EXPECT_EQ(QSize(window->Doc.Width(), window->Doc.Height()), QSize(40, 30));
  EXPECT_EQ(Pixels(), edited);
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(window->Doc.Modified, 1);
  EXPECT_EQ(window->ProgressBar->Max(), 100);
  // Closing asks (and is cancelled here), and the step takes back the edit.
  boxes.answer = platform::IDCANCEL;
  EXPECT_TRUE(pixmora::AskSave(window));
  ASSERT_EQ(boxes.shown.size(), 1u);
  pixmora::UndoStep(&window->Doc, false);
  EXPECT_EQ(Pixels(), original);
}

// A component's own thread sends every message, without pause, while the
// browser opens and closes again and again over its thumbnails, among them
// one that works a row at a time and one that answers everything with
// another request: none of the thread's messages is acted on, and the
// user's picture, its undo step and its changed mark stay.
TEST_F(EffectBrowser, AComponentsThreadBesideTheThumbnailsChangesNothing) {
  Replace(0, "threader");
  Replace(1, "slow");
  Replace(2, "looper");
  const std::vector<std::uint32_t> edited = Edit();
  ASSERT_FALSE(edited.empty());
  for (int round = 0; round < 6; ++round) {
    Open();
    for (int k = 0; k < EffectCount; ++k) {
      form->ScrollBox->SetVertPosition(k / form->Columns() * 118);
      Tick();
      QCoreApplication::processEvents();
    }
    Close();
    QCoreApplication::processEvents();
  }
  const std::vector<component_tool_fixture::ThreadMessage> report = component_tool_fixture::StopThread(paths[0]);
  ASSERT_EQ(report.size(), 9u);
  for (const auto& m : report) {
    SCOPED_TRACE(m.msg);
    EXPECT_GT(m.sent, 0);
    EXPECT_EQ(m.acted, 0);
  }
  EXPECT_EQ(c.CurrentTool, kept);
  EXPECT_EQ(QSize(window->Doc.Width(), window->Doc.Height()), QSize(40, 30));
  EXPECT_EQ(Pixels(), edited);
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(window->Doc.Modified, 1);
}

}  // namespace

}  // namespace effect_browser_test
