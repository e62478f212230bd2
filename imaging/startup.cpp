// What happens when the library is loaded: the format objects join the list
// in their fixed order, then the configuration is read once.
#include "imaging/config.h"
#include "imaging/detail/formats.h"

namespace rasteron {

void RegisterFormats() {
  static const bool registered = [] {
    NewFRMFile();
    NewPCXFile();
    NewLBMFile();
    NewBMPFile();
    NewJPGFile();
    NewPNGFile();
    NewWMFFile();
    NewEMFFile();
    NewICOFile();
    NewAVIFile();
    NewGIFFile();
    NewTGAFile();
    return true;
  }();
  (void)registered;
}

namespace {

struct LibraryStartup {
  LibraryStartup() {
    RegisterFormats();
    ReadConfiguration();
  }
} startup;

}  // namespace

}  // namespace rasteron
