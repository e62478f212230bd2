// TFFactForm: the Formula Filter's dialog, a stay-on-top tool window that
// exists while the Formula Filter tool is current: the red, green and blue
// expressions (each with its "!" mark of a syntax error), the four
// information texts, eight named sliders, the 120 x 90 instant preview, and
// OK, Preview (Stop while a run goes), Load, Save, Make, Help and Cancel.
// Owned by the application, so it stays usable while a run disables the
// main window.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/forms/tool_dialog.h"
#include "filters/formula/ff_context.h"

namespace pixmora {
class TBuffer;
}
namespace platform {
class TButton;
class TCheckBox;
class TEdit;
class TLabel;
class TMemo;
class TOpenDialog;
class TSaveDialog;
class TScrollBar;
}  // namespace platform

namespace filters {

class TFFactForm : public pixmora::TToolDialog {
  Q_OBJECT
public:
  static constexpr int HelpContextNumber = 5000;

  explicit TFFactForm(platform::TComponent* AOwner);
  ~TFFactForm() override;

  // The eight rows of name edit, slider and value label, from the state.
  void CreateRows();
  // The memo's text as the compiler gets it: its lines joined with CR LF.
  static std::string CompileText(const platform::TMemo* memo);
  // A memo's text as one-byte characters, its line breaks single.
  static std::string MemoText(const platform::TMemo* memo);

  void ChChange(platform::TComponent* Sender);
  void SliderChange(platform::TComponent* Sender);
  void InstPreviewClick(platform::TComponent* Sender);
  void ChEditEnter(platform::TComponent* Sender);
  void ChExit(platform::TComponent* Sender);
  void RedSyntaxClick(platform::TComponent* Sender);
  void GreenSyntaxClick(platform::TComponent* Sender);
  void BlueSyntaxClick(platform::TComponent* Sender);
  void LoadBtnClick(platform::TComponent* Sender) override;
  void SaveBtnClick(platform::TComponent* Sender) override;
  void MakeBtnClick(platform::TComponent* Sender);

  std::array<platform::TMemo*, 3> Channels() const { return {RedCh, GreenCh, BlueCh}; }
  std::array<platform::TLabel*, 3> SyntaxMarks() const { return {RedSyntax, GreenSyntax, BlueSyntax}; }

  platform::TMemo* RedCh;
  platform::TMemo* GreenCh;
  platform::TMemo* BlueCh;
  platform::TLabel* RedLabel;
  platform::TLabel* GreenLabel;
  platform::TLabel* BlueLabel;
  platform::TLabel* RedSyntax;
  platform::TLabel* GreenSyntax;
  platform::TLabel* BlueSyntax;
  platform::TEdit* Category;
  platform::TEdit* Title;
  platform::TEdit* Author;
  platform::TEdit* Copyright;
  std::array<platform::TLabel*, 4> InfoLabels{};
  platform::TCheckBox* InstPreview;
  pixmora::TBuffer* InstPreviewBuf;
  platform::TButton* MakeBtn;
  platform::TOpenDialog* FFLoadDlg;
  platform::TSaveDialog* FFSaveDlg;
  platform::TSaveDialog* PXCSaveDlg;
  // The run-time rows.
  std::array<platform::TEdit*, FFControlCount> NameEdits{};
  std::array<platform::TScrollBar*, FFControlCount> Sliders{};
  std::array<platform::TLabel*, FFControlCount> ValueLabels{};

protected:
  // In a memo Enter starts a new line.
  bool DialogKey(platform::TComponent* Sender, std::uint16_t& Key, platform::TShiftState Shift) override;
  std::vector<platform::TControl*> ControlsOffDuringRun() const override;

private:
  void SyntaxClick(int channel);
};

}  // namespace filters
