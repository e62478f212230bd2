// The main window's own commands of the Image, Options, Window and Help
// menus are TMainForm members; this is what they share with the rest of the
// shell.
#pragma once

#include <QString>

namespace pixmora {

class UDBuffer;

// The Window menu's caption of window n (0-based): "[ 1]" to "[ 9]" with a
// blank inside the bracket, then "[10]", a blank and the name.
QString WindowItemCaption(int n, const QString& name);

// Crop's work: the selected pixels of the source's selection box into target
// (of the box's size, filled with back) at its top-left corner, every other
// pixel back, and no pixel left selected. A source whose pixels are only
// background (an untouched blank image) gives nothing to copy.
void CropSelection(const UDBuffer& source, UDBuffer& target, unsigned back, bool copySource);

}  // namespace pixmora
