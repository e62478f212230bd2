// Shortening of paths for display, as the class library's file controls do.
#pragma once

#include <functional>

#include <QString>

namespace platform {

class TCanvas;

// FileName fitted into MaxLen pixels as TextWidth measures it: the leading
// folders give way one by one to "..." ("/home/ann/pics/a.png" becomes
// "/.../ann/pics/a.png", then "/.../pics/a.png", "/.../a.png", ".../a.png"),
// and last the bare file name is left, even when it is still too wide.
QString MinimizeName(const QString& FileName, const std::function<int(const QString&)>& TextWidth, int MaxLen);
// Measured in the canvas's font.
QString MinimizeName(const QString& FileName, const TCanvas* Canvas, int MaxLen);

}  // namespace platform
