// The glue rules on the open image windows: the image window's move and size
// hooks, the activity tick's rebuild of the glue lists, and a window that
// leaves the list.
#pragma once

#include <vector>

#include <QRect>

#include "app/forms/glue.h"

namespace pixmora {

class TImageForm;

// The image windows as the glue rules see them, in ImgForms order.
std::vector<TGlueWindow> GlueSnapshot();

// A move of the window proposes a rectangle: it snaps to the work area, the
// main window and the other shown image windows.
void SnapImageFormMove(const TImageForm& window, QRect& proposed);

// A size of the window by the edge (a WMSZ_ code) proposes a rectangle: with
// "ResizeNeigh" the glued neighbours follow, and the proposal may be held
// back where they could not.
void ResizeGluedNeighbours(const TImageForm& window, int edge, QRect& proposed);

// Rebuilds every image window's GlueList from where the windows are.
void RebuildGlue();

// ImgForms[index] is about to leave the list: no list keeps it, and the
// places after it move up.
void ForgetGlue(int index);

}  // namespace pixmora
