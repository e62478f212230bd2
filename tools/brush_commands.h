// The Brush menu's work on the user brush: taking it from the image, turning
// it into an image, outlining, scaling, mirroring and rotating it, its handle,
// and the brush side of brush files. Every change opens an undo step of
// UserBrush first, so the Brush menu's Undo takes it back on its own.
#pragma once

#include "app/document/brush_command.h"
#include "imaging/buffer.h"
#include "imaging/geometry.h"
#include "imaging/gfxfile.h"

namespace tools {

// Runs one command of the Brush menu (the shell's tool link calls it).
void RunBrushCommand(pixmora::TBrushCommand command);

// The whole current image becomes the brush; pixels of the background
// colour become transparent unless they are selected.
void GetAllBrush();
// The selected pixels become the brush (transparentBackground: those not of
// the background colour); the image and its selection stay as they are.
// Nothing happens without a selected pixel.
void GetSelectionBrush(bool transparentBackground);
// Copies the brush into image at (0, 0), its transparent pixels in the
// brush's transparent colour.
void BrushIntoImage(rasteron::Buffer& image);
// A one-pixel border of the drawing colour around the brush.
void OutlineBrush();

// Halve and Double by one or both sides; each refuses a size it cannot
// take (a side of 1, a side above 16384) without a step or a message.
void HalveBrush(bool x, bool y);
void DoubleBrush(bool x, bool y);
// Resamples the brush by the two factors; false when a buffer got no memory
// (the brush is then as it was).
bool ScaleBrush(double fx, double fy);

void MirrorBrushLeftRight();
void MirrorBrushTopBottom();
// A quarter turn anticlockwise as seen on screen.
void RotateBrush90();
void RotateBrush180();

// The size of a w x h brush turned by angle radians.
// The identity turned by -angle: the matrix every brush rotation samples with.
rasteron::Matrix2D BrushRotation(double angle);
int RotatedWidth(double angle, int w, int h);
int RotatedHeight(double angle, int w, int h);
// Replaces the brush by itself turned by angle radians about its centre, and
// leaves the angle in the rotate tool. No undo step and no recolouring of its
// own: the rotate tool does both. False when a buffer got no memory.
bool RotateBrushBy(float angle);

// Brush > Handle.
void SetBrushHandle(int handle);

// A transparent colour for the brush in PaintBrush's first count pixels
// (opaque pixels and TransparentPixel): back when no opaque pixel has it,
// else the colour the brush uses least.
std::uint32_t FreeBackColor(std::uint32_t back, int count);

// Brush files. The save makes PaintBrush what the file holds: the brush's
// colours (a one-colour brush in the drawing colour) and its transparent
// pixels in a transparent colour no opaque pixel has; extra is the brush's
// record with that colour. False without memory for PaintBrush.
bool PrepareBrushSave(rasteron::GFXtra32& extra);
// A brush file is in UserBrush, its transparent pixels marked: the brush
// takes the file's hot spot and transparent colour and paints with its own
// colours from the dotted pen.
void BrushFileLoaded(const rasteron::GFXtra32& extra);

}  // namespace tools
