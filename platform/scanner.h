// Scanning: the four calls the program makes of a scanner library, served
// by SANE, which is loaded and started when first needed (no SANE: no
// scanner) and ended at shut-down. A scan arrives as a packed
// device-independent bitmap in a block of our own.
#pragma once

#include <QStringList>
#include <cstddef>

class QWidget;

namespace platform {

// A scanned bitmap: header, colour table, pixels.
struct TScanBlock;
using HSCANDIB = TScanBlock*;

// Whether SANE lists a device.
bool TWAIN_IsAvailable();
// Lets the user choose the device the next acquisitions use; true when one
// was chosen.
bool TWAIN_SelectImageSource(QWidget* parent);
// One frame from the chosen device (else the first): a 24-bit bitmap, or an
// 8-bit grey one with its table. Null when there is no device, the scan was
// cancelled or failed. pixelTypes 0: any.
HSCANDIB TWAIN_AcquireNative(QWidget* parent, unsigned pixelTypes);
void TWAIN_FreeNative(HSCANDIB handle);
// The block and its size.
const void* ScanBlockData(HSCANDIB handle);
std::size_t ScanBlockSize(HSCANDIB handle);

// The devices SANE lists, by name; the chosen one.
QStringList ScannerDevices();
QString SelectedScanner();
void SetSelectedScanner(const QString& name);

// Ends the program's SANE session (at shut-down). A later call starts a new
// one only when no backend was loaded; else there is no scanner from then on.
void EndScanning();

}  // namespace platform
