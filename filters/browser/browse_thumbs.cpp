// The browser's grid and the building of one thumbnail: from the cache or
// the image file in image mode, through the component in effect mode.
#include <sys/stat.h>

#include <algorithm>

#include "app/commands/file_io.h"
#include "filters/browser/browse_command.h"
#include "filters/browser/browse_form.h"
#include "filters/components/component_session.h"
#include "filters/components/component_table.h"
#include "filters/components/component_tools.h"
#include "platform/exceptions.h"
#include "platform/menus.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"

namespace filters {

namespace {

// No pixel value in this file's Scale and Copy calls is meant as a colour key, so every call
// passes this same value.
constexpr unsigned NoKey = 0xFFFFFFFF;

// Whole thumbnails come from a scale this close to 1 by sampling; further
// off, each pixel averages 2 x 2 samples.
int ScaleMode(float s) { return s > 2.0f / 3.0f && s < 1.5f ? 0 : 1; }

// The smaller of the two ratios decides, so neither side outgrows the area. It is above 1 for
// small images, which are therefore enlarged: 40 x 30 gives 3. Both sizes must be at least 1,
// since they are divisors.
float FitScale(int width, int height) {
  return std::min(float(ThumbMaxWidth) / float(width), float(ThumbMaxHeight) / float(height));
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file size is rounded up to whole kilobytes, so 1 byte reads as 1 and 2049 bytes as 3.
QString SizeHint(int width, int height, std::uint64_t bytes) {
  return QStringLiteral("%1 x %2 %3\r\n%4 %5")
      .arg(width)
      .arg(height)
      .arg(QString::fromStdString(tools::Host().LangText("Pixels")))
      .arg((bytes + 1023) / 1024)
      .arg(QString::fromStdString(tools::Host().LangText("KBytes")));
}

}  // namespace

// The last column needs only 128 of its 135 pixels (4 + 120 + 4), hence the 7 added: a width of
// 263 already gives two columns, 262 only one.
int ThumbColumns(int clientWidth) { return std::max(1, (clientWidth + 7) / ThumbColumnWidth); }

int ThumbSlotsFor(int clientHeight, int cols) {
  // No screen shows more cells than this; a view sized beyond any screen
  // makes no more controls.
  constexpr int MostSlots = 4096;
  // A height of 500 gives 4 + 2 = 6 rows. With 5 columns that is 30 cells, which the lower bound
  // below raises to 60 slots.
  const int rows = std::max(0, clientHeight) / ThumbRowHeight + 2;
  return std::clamp(rows * std::max(1, cols), ThumbSlotCount, MostSlots);
}

QRect ThumbArea(int k, int cols) {
  return QRect(k % cols * ThumbColumnWidth + ThumbCellMargin, k / cols * ThumbRowHeight + ThumbCellMargin,
               ThumbMaxWidth, ThumbMaxHeight);
}

QPoint ThumbLabelPlace(int k, int cols) {
  return QPoint(k % cols * ThumbColumnWidth + ThumbCellMargin, k / cols * ThumbRowHeight + ThumbLabelTop);
}

QSize ThumbSize(int width, int height) {
  if (width < 1 || height < 1) return QSize();
  const float s = FitScale(width, height);
  // A very thin image still gets one row or column.
  return QSize(std::clamp(int(float(width) * s + 0.5f), 1, ThumbMaxWidth),
               std::clamp(int(float(height) * s + 0.5f), 1, ThumbMaxHeight));
}

int TBrowseForm::BuildThumbnail(pixmora::UDBuffer& slotBuffer, const TBrowseItem& item, QString& caption,
                                QString& hint) {
  // Freed before either builder runs, so a build that fails leaves the slot without pixels instead
  // of with the previous item's picture.
  slotBuffer.Free();
  return Mode == bmEffects ? BuildEffectThumbnail(slotBuffer, item, caption, hint)
                           : BuildImageThumbnail(slotBuffer, item, caption, hint);
}

int TBrowseForm::BuildImageThumbnail(pixmora::UDBuffer& slotBuffer, const TBrowseItem& item, QString& caption,
                                     QString& hint) {
  struct stat st {};
  const bool known = ::stat(item.Name.c_str(), &st) == 0;
  const auto size = known ? std::uint64_t(st.st_size) : 0;
  const auto time = known ? std::uint32_t(st.st_mtime) : 0;
  const std::string name = BaseName(item.Name);
  caption = QString::fromStdString(name);

  // These values stand for a cache hit, which runs no loader; a failed load leaves the size at 0 x
  // 0 for the hint.
  int width = 0, height = 0, result = pixmora::lrLoaded;
  const int n = ThumbCache.HasFile() ? ThumbCache.Find(name) : -1;
  const ThumbEntry entry = ThumbCache.Entry(n);
  // A hit needs the same modification time and the same low 32 bits of the size, the form in which
  // Store keeps them. If the pixels cannot be read back, the image file is loaded instead.
  if (n >= 0 && known && entry.Time == time && entry.Size == std::uint32_t(size) &&
      ThumbCache.ReadThumb(n, slotBuffer)) {
    width = entry.ImageWidth;
    height = entry.ImageHeight;
  } else {
    // Does nothing for -1. A stale entry is dropped before Store runs, so its place can be reused
    // and Find cannot return the old entry for this name.
    ThumbCache.Invalidate(n);
    pixmora::UDBuffer image;
    result = pixmora::LoadImageFile(&image, item.Name, 0, true);
    ++ImagesLoaded;
    const bool partial = result == pixmora::lrPartial || result == pixmora::lrReadError;
    // A load that reports an image but leaves no pixels shows the failed cell.
    if ((result == pixmora::lrLoaded || partial) && image.pixels) {
      width = image.Width();
      height = image.Height();
      const QSize thumb = ThumbSize(width, height);
      slotBuffer.Alloc({thumb.width(), thumb.height()});
      if (slotBuffer.pixels) {
        slotBuffer.Scale(image, {thumb.width(), thumb.height()}, {0, 0}, NoKey, ScaleMode(FitScale(width, height)));
        // The cache cannot say that a thumbnail shows part of a file: a
        // damaged one is read again at each visit and told as such.
        if (known && !partial) ThumbCache.Store(name, time, std::uint32_t(size), width, height, slotBuffer);
      } else {
        // The load succeeded but there is no memory for the thumbnail, so the result must not stay
        // lrLoaded.
        result = pixmora::lrOtherError;
      }
    } else if (result == pixmora::lrLoaded) {
      result = pixmora::lrOtherError;
    }
  }
  hint = SizeHint(width, height, size);
  if (result == pixmora::lrPartial || result == pixmora::lrReadError)
    hint += QStringLiteral("\r\n") + QString::fromStdString(tools::Host().LangText("ReadInPart"));
  return result;
}

// Runs the component on a thumbnail-sized copy of the current image. It returns 0 even when
// nothing was built; a slot without pixels is then the only sign.
int TBrowseForm::BuildEffectThumbnail(pixmora::UDBuffer& slotBuffer, const TBrowseItem& item, QString& caption,
                                      QString& hint) {
  tools::ToolContext& c = tools::Context();
  // The current tool is replaced while the component runs and put back at the end, on the failure
  // paths too.
  tools::P_icon* kept = c.CurrentTool;
  c.CurrentTool = &component_tool;
  const int index = std::clamp(BrowserItemTag() + item.Index, 0, MaxComponents - 1);
  PXCDSTR& entry = CompTable[std::size_t(index)];
  TCompSession& session = *effects_;
  // The tool resumed after the browser runs the component last chosen.
  ChosenComponent = index;
  session.CompParams.CompIndex = index;
  component_tool.Index = index;
  pixmora::UDBuffer* image = c.CurImage;
  if (image && image->pixels)
    component_tool.SavedImage.Alloc(*image, rasteron::Rect(0, 0, image->Width() - 1, image->Height() - 1), false);
  session.CompAutoPreview = 1;
  component_tool.Applied = 1;
  component_tool.HasParams = 0;
  caption.clear();

  if (image && image->pixels && LoadComponentForThumbnail(component_tool, entry, session)) {
    const QSize size = ThumbSize(image->Width(), image->Height());
    pixmora::UDBuffer scratch;
    scratch.Alloc({size.width(), size.height()});
    slotBuffer.Alloc({size.width(), size.height()});
    if (scratch.pixels && slotBuffer.pixels) {
      scratch.Scale(*image, {size.width(), size.height()}, {0, 0}, NoKey, 0);
      // The slot starts as the unprocessed picture, so a component that throws before drawing
      // still leaves something to show.
      slotBuffer.Copy(scratch, {0, 0}, NoKey);
      session.AimWholePicture(scratch, slotBuffer, false);
      try {
        // The component is initialised first, then given its default values, and only then
        // processes, so the thumbnail shows the effect at its defaults.
        RunComponentCommand(PXC_INIT);
        SendCompValues(entry.Defaults.Bytes);
        RunComponentCommand(PXC_PROCESS);
      } catch (...) {
        // The exception is dealt with here so that the deactivation and the return to the previous
        // tool below still take place.
        platform::HandleCurrentException(nullptr);
      }
    } else {
      slotBuffer.Free();
    }
    caption = QString::fromStdString(TranslateCompName(entry.Name));
  }
  component_tool.Applied = 1;
  component_tool.Deactivate(&EffectBrowserMark);
  hint.clear();
  c.CurrentTool = kept;
  return 0;
}

}  // namespace filters
