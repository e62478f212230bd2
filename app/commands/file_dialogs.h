// The open and save dialogs for images as the file commands see them: what
// the commands set before showing them and read after, and the state of the
// save panel's format controls. The program's panels stand behind these; the
// defaults are plain file dialogs, and tests script their own.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "imaging/gfxfile.h"

namespace pixmora {

class UDBuffer;

// The save panel's depth buttons. TC32RB, true colour with each pixel's
// flag byte, is last so the others keep the indices the save optimiser's
// stored choices count on.
enum TDepthButton { TC24RB, HC16RB, HC15RB, B8RB, B4RB, GSRB, MCRB, ADRB, TC32RB };
constexpr int DepthButtonCount = TC32RB + 1;

// What the save panel's controls hold when the dialog closes.
struct TSavePanelState {
  TDepthButton Depth = TC24RB;
  int Quality = 75;             // the Quality scroll bar's position
  bool QualityEnabled = false;  // the format is lossy
  bool MultiPass = false;
  bool LimitColsChecked = false;
  double LimitCols = 234;
  bool Dither = false;
  bool Transparent = false;
};

// The save parameters the panel's state asks for (all other fields zero).
rasteron::GFXSaveParams SaveParamsOf(const TSavePanelState& state);

// The depth button nearest the wanted parameters that the format writes: the
// nearest at or above, else below; grey goes to GSRB where the format writes
// grey. A depth that names no button (0, 17 to 23, above 24) takes the
// format's highest, and 32 TC32RB where the format writes it.
TDepthButton SelectDepthButton(const rasteron::GFXFile& format, const rasteron::GFXSaveParams& wanted);
// The button the save dialog starts from for the document (none: as for
// empty save parameters): the nearest to its recorded depth while that keeps
// its colours, else the lowest depth of the format that does.
TDepthButton PreselectDepthButton(const rasteron::GFXFile& format, const UDBuffer* document);
// Whether the format offers the button.
bool DepthButtonEnabled(const rasteron::GFXFile& format, TDepthButton button);

class TOpenImageDialog {
public:
  virtual ~TOpenImageDialog();

  // Set by the command before Execute; FileName and FilterIndex are read after.
  std::string Title;
  std::string DefaultExt;  // without "*."
  std::string InitialDir;
  std::string Filter;   // "text|patterns|" pairs (BuildFormatFilter)
  int FilterIndex = 1;  // 1-based
  std::string FileName;
  // Every name chosen, FileName first: several names typed in quotes, or
  // several files selected. Empty when only FileName was set.
  std::vector<std::string> FileNames;
  int PanelHeight = 260;
  // The image of a multi-image file the panel chose (0-based).
  int PreviewImageNumber = 0;

  // Shows the dialog modally; true when a file was chosen.
  virtual bool Execute() = 0;
  virtual void UnselectRecentFolders() {}
  // A file was opened from this path's folder.
  virtual void AddRecentFolder(const std::string& /*path*/) {}
};

class TSaveImageDialog {
public:
  virtual ~TSaveImageDialog();

  std::string Title;
  std::string DefaultExt;
  std::string InitialDir;
  std::string Filter;
  int FilterIndex = 1;
  std::string FileName;
  int HelpContext = 0;
  // The document whose save parameters the panel starts from.
  UDBuffer* SaveDocument = nullptr;
  // The dialog is to be shown again: the typed extension chose another type.
  bool ShowAgain = false;

  virtual bool Execute() = 0;
  // The file type changed (the command tells the panel before showing it):
  // the controls follow the type and the document, the name's extension the
  // type.
  virtual void TypeChange(int filterIndex) = 0;
  virtual void UnselectRecentFolders() {}
  virtual void AddRecentFolder(const std::string& /*path*/) {}
  virtual TSavePanelState PanelState() const = 0;
};

// The dialogs in use; the plain file dialogs until others are installed.
// Set returns the previous one (null for the default); the caller keeps
// ownership.
TOpenImageDialog& OpenDialog();
TOpenImageDialog* SetOpenDialog(TOpenImageDialog* dialog);
TSaveImageDialog& SaveDialog();
TSaveImageDialog* SetSaveDialog(TSaveImageDialog* dialog);

// A dialog filter as Qt's name filters: "text (patterns)" with the patterns
// blank-separated.
std::string QtNameFilters(const std::string& filter);

}  // namespace pixmora
