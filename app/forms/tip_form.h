// The tip of the day: one tip at a time from the current language's tip
// file, each with its help topic. "TODIndex" keeps which tip comes next, so
// the tips go round from run to run; "ShowTOD" is the dialog's check box.
#pragma once

#include <memory>
#include <string>

#include "platform/forms.h"

namespace docking {
class TCaptionPainter;
}
namespace platform {
class TBevel;
class TButton;
class TCheckBox;
class TImage;
class TLabel;
class TShape;
}  // namespace platform

namespace pixmora {

class TMainForm;
class TTipDialog;

// One tip: the help context (0: no topic) and the text.
struct TTip {
  int HelpContext = 0;
  std::string Text;
};

// A line of the tip file: "<context>,<text>". A line that does not begin
// with a number and a comma is all text, without a topic. The line end goes.
TTip ParseTipLine(const std::string& line);

enum TTipRead {
  trRead,    // tip holds the line at index; index is the next one's
  trNoFile,  // the file cannot be opened; nothing changed
  trEmpty,   // the file holds no line; nothing changed
};
// Reads the line at index (0-based) in pieces of at most 1023 characters, so
// a longer line is several tips; past the end it is the first line again.
TTipRead ReadTip(const std::string& file, int& index, TTip& tip);

// The tip file: the program's folder followed by the language's "TODFile",
// or that name in share/pixmora beside it.
std::string TipFileName();

class TTipForm : public platform::TForm {
  Q_OBJECT
public:
  explicit TTipForm(platform::TComponent* AOwner);
  ~TTipForm() override;

  platform::TShape* Shape1 = nullptr;
  platform::TBevel* Bevel1 = nullptr;
  platform::TBevel* Bevel2 = nullptr;
  platform::TImage* Image1 = nullptr;
  platform::TLabel* WelcomeLab = nullptr;
  platform::TLabel* TipText = nullptr;
  platform::TCheckBox* ShowTipsCB = nullptr;
  platform::TButton* NextTipBtn = nullptr;
  platform::TButton* HelpBtn = nullptr;
  platform::TButton* CloseBtn = nullptr;
  docking::TCaptionPainter* Cap = nullptr;

  // Remembers the place for the next opening and sets "ShowTOD".
  void FormDestroy(platform::TComponent* Sender);
  // Escape closes, as Close does.
  void FormKeyDown(platform::TComponent* Sender, std::uint16_t& Key, platform::TShiftState Shift);
  // Shows the tip at "TODIndex" and moves the index on; a missing file says so.
  void NextTipBtnClick(platform::TComponent* Sender);
  // The current tip's help topic.
  void HelpBtnClick(platform::TComponent* Sender);

  // Forgets the remembered place: the next dialog opens centred again.
  static void ForgetPlace();

protected:
  void DoShow() override;
};

// What Help > Show Tip of the Day and the start-up's notice open.
std::unique_ptr<TTipDialog> CreateTipForm(TMainForm& main);

}  // namespace pixmora
