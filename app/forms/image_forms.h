// The open image windows and the operations over them: opening a window,
// fitting it to its image, its caption colours, the close question, making
// another window the active one, and laying the active view out at the zoom.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <QRect>
#include <QSize>

#include "platform/colors.h"

namespace pixmora {

class TImageForm;
class UDBuffer;

constexpr int MaxImageForms = 32;

// In creation order; index = WindowIndex; compacted when a window goes.
extern std::array<TImageForm*, MaxImageForms> ImgForms;
extern int ImgFormCount;
extern TImageForm* ImageForm;  // the active window
extern UDBuffer* CurImage;     // its document
extern int UntitledCount;      // the next untitled number
extern bool CloseCancelled;    // the last close question was cancelled
// The end colours of the active and inactive caption gradients.
extern platform::TColor CaptionActiveColor, CaptionInactiveColor;

// The offset between cascaded windows: caption + border + 4.
int CascadeStep();

// Creates, registers and shows a window with a new document of the size,
// filled with the background colour. At the window limit or when the pixels
// cannot be had: "NoMem" and rasteron::EOutOfMemory, nothing else changed.
// Unshown (show false), the window waits for its caller to show it: a load
// shows its window only once the file has been read.
TImageForm* NewImageForm(QSize size, const std::string& name, bool show = true);
// Shows a window made unshown (maximised when it was to be) and gives it the
// keyboard; a window already shown is only brought forward.
void ShowNewImageForm(TImageForm* window);

// What fitting a window to its image needs and gives.
struct TFitRequest {
  QSize image;
  double zoom = 1;  // the zoom in force
  QSize overhead;   // outer size minus the scroll box's client size, no bars
  QPoint topLeft;   // the window's place
  QSize roomEnd;    // where the room ends: the work area's right and bottom edges
  bool maximized = false;
  QSize maxRoom;        // the scroll box's client size when maximised
  int emptyDocks = 0;   // docks without a bar whose bar is visible ("AlwaysDock")
  int leastHeight = 0;  // the outer height the docked bars need
};
struct TFitResult {
  int position = 1;  // the zoom position chosen
  QSize outer;       // the window's new size (unchanged when maximised)
};
TFitResult FitLayout(const TFitRequest& request);
// Sizes the window to its image at a zoom that fits the work area, then lays the
// view out (ApplyZoom).
void FitImageForm(TImageForm* window);

// Gives the active image window the keyboard (after a command whose dialog
// or window took it: the start, Open, New, Save As).
void FocusImageForm();

// The active window's caption in the active colours, every other in the
// inactive ones, whichever window has the focus.
void ColorImageCaptions();

// The close question for a modified document; true when the close is
// cancelled (also when a save left the document modified).
bool AskSave(TImageForm* window);

// Makes ImgForms[n] the active window; nothing when it is already.
void ActivateImageForm(int n);

// What choosing the next active window needs of each window, in list order.
struct TWindowSight {
  bool shown = false;           // on the screen: shown, not minimised, not closing
  std::uint64_t activated = 0;  // when it was last made active (later: larger)
};
// The window that takes over when the active one goes out of sight or
// closes: `preferred` when it is shown, else the shown one made active last
// (the one in front); -1 when none is shown.
int NextActiveWindow(const std::vector<TWindowSight>& windows, int preferred);
// The sights of the open windows, `leaving` (closing or minimised) counted
// as out of sight.
std::vector<TWindowSight> ImageFormSights(const TImageForm* leaving);
// No window is active while none is on the screen: the image commands find
// no picture to work on, rather than one the user cannot see.
void DeactivateImageForm();
// The active window went out of sight (minimised): the window in front takes
// over, or none. True when another window took over.
bool HandOverFromHidden(TImageForm* window);

// Window > Cascade: the shown windows in list order step down from below the
// main window, starting over at the work area's edges; the active one ends on
// top of the cascade.
void CascadeImageForms();

// The zoom control's factor and packed view ratio.
double ZoomFactor();
std::uint32_t ZoomRatio();
// Sets the zoom control from a factor; returns the factor in force.
double SetZoomFactor(double factor);
// Lays the active window's view out at the zoom control's position, keeping
// the point under the mouse (or the centre) in place.
void ApplyZoom();

}  // namespace pixmora
