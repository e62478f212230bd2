/*
 * Gives a component tool a working program around it and turns what the components report into
 * values a test can compare. SetUp puts the fixture's hosts and shell in place of the global ones,
 * and TearDown puts the earlier ones back. Use enters a component in the table and empties the
 * shared log; Start then selects the tool. The timer shell writes to the same log, which keeps its
 * switches in order among the commands. The queries filter that log by the name last given to Use,
 * while pixel checks start from the picture Window saved.
 */
#include "tests/filters/component_tool_fixture.h"

#include <dlfcn.h>

#include <cstring>

#include <QCoreApplication>

#include "app/document/undo_entry.h"
#include "app/forms/image_forms.h"
#include "app/services/preference_values.h"
#include "app/services/progress.h"
#include "filters/components/component_messages.h"
#include "tools/core/feedback_view.h"
#include "tools/core/tool_manager.h"

namespace component_tool_fixture {

std::vector<ThreadMessage> StopThread(const std::string& path) {
  std::vector<ThreadMessage> report;
  const std::string file = path.empty() ? test_support::ComponentPath("threader") : path;
  // RTLD_NOLOAD finds the threader without loading it; if it is not in the process, the report is
  // empty.
  void* h = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!h) return report;
  using TStop = std::int32_t (*)(std::uint32_t*, std::int32_t*, std::int32_t*);
  if (auto stop = reinterpret_cast<TStop>(dlsym(h, "PxcTestThreadStop"))) {
    std::uint32_t messages[16];
    std::int32_t sent[16], acted[16];
    const int n = stop(messages, sent, acted);
    for (int k = 0; k < n && k < 16; ++k) report.push_back({messages[k], sent[k], acted[k]});
  }
  dlclose(h);
  return report;
}

using namespace filters;

void TimerShell::SetActivityTimer(bool enabled) {
  test_support::ComponentRecords().push_back({"timer", enabled ? 1 : 0, {}});
}

void ComponentToolTest::SetUp() {
  CompFormTest::SetUp();
  c.Host = &host;
  // With clipping on, a run would cover just the visible part instead of the whole image.
  clipping_ = pixmora::Clipping;
  pixmora::Clipping = false;
  pixmora::SetToolLink(&core);
  previousHosts_ = pixmora::SetFilterHostLink(&hosts);
  previousShell_ = pixmora::SetShellServices(&shell);
  // With the pen as current and last tool, a test can recognise the component tool's end by the
  // pen being current again.
  c.LastTool = &pen;
  c.CurrentTool = &pen;
  Window(40, 30);
}

void ComponentToolTest::TearDown() {
  // Leaving the tool ends its component, so this comes while the hosts and shell are still in
  // place.
  if (c.CurrentTool == &component_tool || c.CurrentTool == &component_brush_tool) tools::SelectTool(&pen, false, -1);
  QCoreApplication::processEvents();
  component_brush_tool.Button = nullptr;
  c.CurImage = nullptr;
  pixmora::SetShellServices(previousShell_);
  pixmora::SetFilterHostLink(previousHosts_);
  pixmora::Clipping = clipping_;
  CompFormTest::TearDown();
}

pixmora::TImageForm* ComponentToolTest::Window(int width, int height) {
  window = Open(width, height);
  // The window system's activations come now, not inside a run.
  QCoreApplication::processEvents();
  pixmora::ActivateImageForm(window->WindowIndex);
  QCoreApplication::processEvents();
  c.CurImage = &window->Doc;
  tools::SetupClipView();
  original = Pixels();
  return window;
}

int ComponentToolTest::Use(const std::string& name) {
  TComponentModule module;
  EXPECT_TRUE(module.Load(test_support::ComponentPath(name))) << module.Reason();
  loaded = name;
  const int index = AddComponent(module.Desc());
  // AddComponent got just the description, so the path the tool loads from is set here.
  CompTable[std::size_t(index)].Path = test_support::ComponentPath(name);
  // Cleared last, since Load above may have recorded a PXCGETDESC call.
  test_support::ClearRecords();
  return index;
}

void ComponentToolTest::Start(const std::string& name) {
  Use(name);
  // A component without parameters runs and ends inside this call, so the pen may already be
  // current on return.
  tools::SelectTool(&component_tool, true, -1);
}

std::vector<std::uint32_t> ComponentToolTest::Pixels() const {
  std::vector<std::uint32_t> v;
  const pixmora::UDBuffer& doc = window->Doc;
  for (int y = 0; y < doc.Height(); ++y)
    for (int x = 0; x < doc.Width(); ++x) v.push_back(*doc.PixelAt(x, y));
  return v;
}

// Pixels stores row by row, so at width 40 index 83 is x 3, y 2. The top byte stays and the lower
// 24 bits flip: 0x01123456 becomes 0x01EDCBA9.
std::vector<std::uint32_t> ComponentToolTest::Inverted(bool (*inside)(int x, int y)) const {
  std::vector<std::uint32_t> v = original;
  const int w = window->Doc.Width();
  for (std::size_t i = 0; i < v.size(); ++i)
    if (!inside || inside(int(i) % w, int(i) / w)) v[i] = (v[i] & 0xFF000000u) | (~v[i] & 0xFFFFFFu);
  return v;
}

int ComponentToolTest::Steps() const {
  int n = 0;
  for (const pixmora::UndoEntry* e = window->Doc.UndoSteps; e; e = e->next) ++n;
  return n;
}

std::vector<PXCPARAMS> ComponentToolTest::Processes() const {
  std::vector<PXCPARAMS> out;
  for (const auto& r : test_support::ComponentRecords())
    if (r.component == loaded && r.command == PXC_PROCESS && r.data.size() == sizeof(PXCPARAMS)) {
      PXCPARAMS p;
      std::memcpy(&p, r.data.data(), sizeof p);
      out.push_back(p);
    }
  return out;
}

int ComponentToolTest::FinalRuns() const {
  int n = 0;
  // Final is 0 or 1, so the sum counts the final runs.
  for (const PXCPARAMS& p : Processes()) n += p.Final;
  return n;
}

std::vector<std::int32_t> ComponentToolTest::CommandsAndTimer() const {
  std::vector<std::int32_t> out;
  // The timer's switches become negative numbers, which cannot be mistaken for commands.
  for (const auto& r : test_support::ComponentRecords())
    if (r.component == "timer") out.push_back(r.command ? TimerOn : TimerOff);
    else if (r.component == loaded && r.command >= PXC_INIT) out.push_back(r.command);
  return out;
}

bool ComponentToolTest::Loaded(const std::string& name) {
  void* h = dlopen(test_support::ComponentPath(name).c_str(), RTLD_NOW | RTLD_NOLOAD);
  // Gives back the reference dlopen just took; otherwise asking would itself keep the library
  // loaded.
  if (h) dlclose(h);
  return h != nullptr;
}

}  // namespace component_tool_fixture
