/*
 * Routes text measuring and drawing to whichever metrics object is installed, falling back to one
 * that hands both straight to the imaging library's Buffer.
 */
#include "tools/text_metrics.h"

#include "imaging/buffer.h"
#include "imaging/text/tfont.h"

namespace tools {

namespace {
TextMetrics* installed = nullptr;
}

TextMetrics::~TextMetrics() = default;

rasteron::Pair<int> SystemTextMetrics::Extent(const rasteron::TFont& font, const std::string& text) {
  return rasteron::Buffer::GetTextExtent(font, text);
}

void SystemTextMetrics::Draw(rasteron::Buffer& target, const rasteron::TFont& font, int x, int y,
                             const std::string& text, unsigned colour) {
  target.OutText(font, rasteron::Pair<int>(x, y), text, colour);
}

TextMetrics& CurrentTextMetrics() {
  static SystemTextMetrics system;
  return installed ? *installed : system;
}

// Returns null while the system's are in use, so passing the result back restores either state.
// The pointer is not owned and must stay valid while installed.
TextMetrics* SetTextMetrics(TextMetrics* metrics) {
  TextMetrics* previous = installed;
  installed = metrics;
  return previous;
}

}  // namespace tools
