/*
 * Runs the image browser form for tests, on a clock that moves only when a test ticks it. SetUp
 * saves the globals it overwrites and points the browser at the test's temporary folder. Open then
 * shows a new form, Tick lets it build thumbnails and Close destroys it. TearDown closes the form
 * first, and only then restores the globals and the tick source it ran under.
 */
#include "tests/filters/browse_fixture.h"

#include <QCoreApplication>

#include "app/forms/view.h"
#include "app/services/preference_values.h"
#include "imaging/buffer.h"
#include "imaging/gfxfile.h"
#include "platform/application.h"
#include "platform/extctrls.h"
#include "tests/support/data.h"

namespace browse_fixture {

void WriteImage(const std::string& path, int width, int height) {
  // Decoded on the first call and kept, so later images only pay for scaling and saving.
  static rasteron::Buffer photo;
  if (!photo.pixels) {
    ASSERT_TRUE(rasteron::GFXFile::Load(photo, test_support::DataPath("tools/photo.jpg"), nullptr, 0, nullptr));
  }
  rasteron::Buffer image;
  image.Alloc({width, height});
  ASSERT_NE(image.pixels, nullptr);
  image.Scale(photo, {width, height}, {0, 0}, 0xFFFFFFFF, 0);
  rasteron::GFXSaveParams params;
  ASSERT_TRUE(rasteron::GFXFile::Save(image, path, nullptr, &params)) << path;
}

void BrowseTest::SetUp() {
  ComponentToolTest::SetUp();
  tickScope = std::make_unique<platform::TScopedTickSource>(&ticks);
  cacheThumbs_ = pixmora::CacheThumbs;
  imageDir_ = pixmora::ImageDir;
  pixmora::CacheThumbs = false;
  pixmora::ImageDir = Folder();
  filters::BrowsePath.clear();
  filters::BrowseFormLeft = -1;
  main->BrowserEffectMode = filters::bmImages;
}

void BrowseTest::TearDown() {
  Close();
  filters::BrowsePath.clear();
  filters::BrowseFormLeft = -1;
  pixmora::CacheThumbs = cacheThumbs_;
  pixmora::ImageDir = imageDir_;
  tickScope.reset();
  ComponentToolTest::TearDown();
}

filters::TBrowseForm* BrowseTest::Open() {
  Close();
  form = std::make_unique<filters::TBrowseForm>(platform::Application());
  form->SetBounds(0, 0, 620, 417);
  form->Show();
  QCoreApplication::processEvents();
  return form.get();
}

void BrowseTest::Close() {
  if (!form) return;
  form->Hide();
  form.reset();
  QCoreApplication::processEvents();
}

void BrowseTest::Tick(int n) {
  for (int i = 0; i < n; ++i) {
    // The clock moves first, because a tick at an unchanged time builds nothing.
    ticks.Advance(filters::ThumbTimerInterval);
    form->ThumbTimer->Timer();
  }
}

void BrowseTest::GridWidth(int w) {
  // A resize may not give the exact client width at once, so the remaining difference is applied
  // again, at most three times.
  for (int tries = 0; tries < 3 && form->ScrollBox->ClientWidth() != w; ++tries) {
    form->SetClientWidth(form->ClientWidth() + w - form->ScrollBox->ClientWidth());
    QCoreApplication::processEvents();
  }
  ASSERT_EQ(form->ScrollBox->ClientWidth(), w);
}

int BrowseTest::ShownCount() {
  int n = 0;
  // A negative tag marks a slot that shows no item.
  for (const auto& slot : form->Slots) n += slot.View->Tag() >= 0;
  return n;
}

}  // namespace browse_fixture
