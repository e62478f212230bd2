// The open dialog's panel: what the selected file is (colour, size, depths,
// bytes and date), a preview scaled into 240 x 180 decoded by the loader so
// the open command can adopt it, the image of a multi-image file, the recent
// folders, and the selected type as the default save format.
#pragma once

#include <string>

#include "app/commands/file_dialogs.h"
#include "platform/forms.h"

namespace platform {
class TButton;
class TCheckBox;
class TComboBox;
class TLabel;
class TPanel;
class TScrollBar;
}  // namespace platform

namespace pixmora {

class TBuffer;
class TCustomOpenDialog;

class TOpenPlus : public platform::TForm, public TOpenImageDialog {
  Q_OBJECT
public:
  // The preview area within the panel.
  static constexpr int PreviewLeft = 4, PreviewTop = 52, PreviewWidth = 240, PreviewHeight = 180;
  static constexpr int HelpContextNumber = 1120;

  explicit TOpenPlus(platform::TComponent* AOwner);
  ~TOpenPlus() override;

  platform::TPanel* Panel1 = nullptr;
  platform::TLabel* PicSize = nullptr;
  platform::TLabel* PicColor = nullptr;
  platform::TLabel* PicBPP = nullptr;
  platform::TLabel* PicBPC = nullptr;
  platform::TLabel* PicBytes = nullptr;
  platform::TLabel* PicMod = nullptr;
  platform::TLabel* ImgNumLab = nullptr;
  platform::TLabel* RecFoldersLab = nullptr;
  TBuffer* PreviewBuf = nullptr;
  platform::TCheckBox* ShowPreview = nullptr;
  platform::TScrollBar* ImgNum = nullptr;
  platform::TComboBox* RecFolders = nullptr;
  platform::TButton* SetAsDefault = nullptr;
  TCustomOpenDialog* CustomOpenDialog1 = nullptr;

  // The file last examined: a selection of the same path does nothing.
  std::string PreviewPath;
  int PreviewImageCount = 0;

  void FormDestroy(platform::TComponent* Sender);
  void LoadPreview(platform::TComponent* Sender);
  void ShowPreviewClick(platform::TComponent* Sender);
  void ImgNumChange(platform::TComponent* Sender);
  void RecFoldersChange(platform::TComponent* Sender);
  void SetAsDefaultClick(platform::TComponent* Sender);
  // Fills the labels and decodes and shows image PreviewImageNumber of PreviewPath.
  void LoadPreviewImage();
  void ShowImageNumber();

  // TOpenImageDialog
  bool Execute() override;
  void UnselectRecentFolders() override;
  void AddRecentFolder(const std::string& path) override;

private:
  bool settingRange_ = false;
};

// The one open panel of the run (null before start-up makes it).
extern TOpenPlus* OpenPlus;

// The preview's size for an image: the scale is held in single precision,
// so a quotient it cannot hold exactly may give one pixel less.
QSize PreviewSize(int width, int height);

}  // namespace pixmora
