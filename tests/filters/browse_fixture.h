// The browser as its tests see it: the component dialog's fixture (a main
// window on a fixed screen, image windows), a folder of images written by
// the program's own codecs from the photo fixture, a tick source moved by
// hand, and the browser form shown without a modal loop.
#pragma once

#include <memory>
#include <string>

#include "filters/browser/browse_form.h"
#include "platform/ticks.h"
#include "tests/filters/component_tool_fixture.h"
#include "tests/support/temp_dir.h"

namespace browse_fixture {

// The photo scaled to width x height, written in the format of the name's
// extension.
void WriteImage(const std::string& path, int width, int height);

class BrowseTest : public component_tool_fixture::ComponentToolTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // The folder's path ending in "/".
  std::string Folder() const { return dir.path() + "/"; }
  void Write(const std::string& name, int width, int height) { WriteImage(dir / name, width, height); }
  // A browser of the main window's mode, shown; the old one closed first.
  filters::TBrowseForm* Open();
  void Close();
  // The thumbnail timer's ticks, 40 ms apart on the tick source.
  void Tick(int n = 1);
  // The width of the thumbnails' box's client area made w.
  void GridWidth(int w);
  // The slot that shows item k, or null.
  filters::TBrowseForm::TThumbSlot* Shown(int k) { return form->SlotOf(k); }
  int ShownCount();

  test_support::TempDir dir;
  platform::TManualTickSource ticks{1000};
  std::unique_ptr<platform::TScopedTickSource> tickScope;
  std::unique_ptr<filters::TBrowseForm> form;

private:
  bool cacheThumbs_ = false;
  std::string imageDir_;
};

}  // namespace browse_fixture
