// Scanning: the four calls the program makes of a scanner library, served
// by SANE (the library PIXMORA_SANE_LIBRARY names, else the system's). The
// library is loaded when scanning is first asked about, without a word to its
// backends (no SANE: no scanner); every call of SANE is made on a thread of
// its own, the windows painted and an hourglass shown meanwhile, and a device
// silent for 15 seconds is given up. The session ends at shut-down, unless a
// call into it never returned. A scan arrives as a packed device-independent
// bitmap in a block of our own.
#pragma once

#include <QStringList>
#include <cstddef>

class QWidget;

namespace platform {

// A scanned bitmap: header, colour table, pixels.
struct TScanBlock;
using HSCANDIB = TScanBlock*;

// How the last device list, choice or scan ended.
enum class ScanOutcome {
  Done,
  Cancelled,  // the user's choice, or the device's failure
  NoDevice,   // SANE answered with no device
  NoAnswer,   // the devices stayed silent past the bound, or a stuck call still runs
};

// Whether SANE is installed (its library loads); no device is asked for.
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
ScanOutcome LastScanOutcome();
// How long a silent device is waited for: 15 seconds.
void SetScannerPatience(int ms);
QString SelectedScanner();
void SetSelectedScanner(const QString& name);

// Ends the program's SANE session (at shut-down). A later call starts a new
// one only when no backend was loaded; else there is no scanner from then on.
void EndScanning();

}  // namespace platform
