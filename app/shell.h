// What the document and view code asks of the parts of the program built over
// it: the main window's activity timer, the current zoom, the views that show
// a document, undo steps and the language's texts. The main window installs
// its own services; until then the defaults answer as a program without those
// parts: no timer, zoom 1, texts from the current language (Lang).
#pragma once

#include <cstdint>
#include <string>

namespace rasteron {
class Buffer;
}

namespace pixmora {

class TBuffer;
class UDBuffer;

class TShellServices {
public:
  virtual ~TShellServices();

  // Starts or stops the main window's ActivityTimer.
  virtual void SetActivityTimer(bool enabled);
  // The current zoom as a packed ratio (numerator in the low 16 bits,
  // denominator in the high 16 bits, 0 meaning 1).
  virtual std::uint32_t ZoomRatio();
  // The view of the active image window, or null.
  virtual TBuffer* ActiveView();
  // The view showing the document with these pixels, or null. The default
  // looks through every view of the application.
  virtual TBuffer* ViewOf(const rasteron::Buffer& document);
  // Opens an undo step of the rectangle (inclusive); false when none was made.
  virtual bool PushUndo(UDBuffer& buffer, const std::string& name, int left, int top, int right, int bottom);
  // The text of a message key; a key without a text is the text.
  virtual std::string LangText(const std::string& key);
  // A message box with the texts of two keys; returns the button's ID.
  virtual int LangMessageBox(const std::string& key, const std::string& captionKey, unsigned flags);
};

TShellServices& Shell();
// Installs services (null: the defaults) and returns the ones replaced, or
// null for the defaults. The caller keeps ownership.
TShellServices* SetShellServices(TShellServices* services);

}  // namespace pixmora
