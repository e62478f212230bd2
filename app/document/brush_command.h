// The Brush menu's commands on the user brush, as the shell names them to
// the tools; each checks its own condition. ToImage copies the brush into the
// current image (a new window of the brush's size), its transparent pixels in
// its transparent colour. The launchers select the brush transform tools.
#pragma once

namespace pixmora {

enum class TBrushCommand {
  GetAll,
  CompleteSelection,
  TranspBackground,
  ToImage,
  Outline,
  HalveBoth,
  HalveWidth,
  HalveHeight,
  DoubleBoth,
  DoubleWidth,
  DoubleHeight,
  StretchBoth,
  StretchWidth,
  StretchHeight,
  MirrorLeftRight,
  MirrorTopBottom,
  Rotate90,
  Rotate180,
  AnyAngle,
  BendUpDown,
  BendLeftRight,
  ShearUpDown,
  ShearLeftRight,
};

}  // namespace pixmora
