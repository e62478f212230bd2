// The recent-file list at the end of the File menu: an entry is a path, with
// ": " and the image number after it when a multi-image file was opened at
// another image than the first.
#pragma once

#include <string>

namespace pixmora {

struct TRecentEntry {
  std::string FileName;
  int Image = 0;
};

// Paths may hold ": " themselves: only a last ": " followed by nothing but
// digits separates an image number.
TRecentEntry SplitRecentEntry(const std::string& text);

}  // namespace pixmora
