// The Preferences dialog of Options > Preferences: nine pages of controls
// that the menu command fills from the settings and reads back on OK. While
// it is open it shows the gamma test patterns and the free space of the undo
// folder, previews the anti-alias and instant-brush settings on the image
// windows, and acts on the recent-file list at once. It opens where it last
// closed, on the page last shown.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/forms.h"

namespace platform {
class TButton;
class TCheckBox;
class TLabel;
class TListBox;
class TMemo;
class TOpenDialog;
class TPageControl;
class TRadioGroup;
class TScrollBar;
class TTabSheet;
}  // namespace platform
namespace docking {
class TCaptionPainter;
}
namespace kit {
class TKitSpinEdit;
}
namespace kit {
class TComboEdit;
}
namespace kit {
class TKitCheckListBox;
}

namespace pixmora {

class TBuffer;
class TMainForm;

class TPreferences : public platform::TForm {
  Q_OBJECT
public:
  static constexpr int HelpContextNumber = 1510;
  // The budgets' spin edits go at least this far (MB).
  static constexpr int UndoBudgetMax = 512;

  // mainForm: whose image windows preview the settings and whose recent-file
  // list the Files page edits (may be null).
  TPreferences(platform::TComponent* AOwner, TMainForm* mainForm);
  ~TPreferences() override;

  platform::TPageControl* PageControl = nullptr;
  platform::TButton *OkBtn = nullptr, *HelpBtn = nullptr, *CancelBtn = nullptr;
  docking::TCaptionPainter* Cap = nullptr;
  platform::TOpenDialog* OpenFileDlg = nullptr;

  platform::TTabSheet* General = nullptr;
  platform::TCheckBox *Clipping = nullptr, *OptimBrush = nullptr, *InstBrushCB = nullptr, *AntiAliasCB = nullptr,
                      *FixRefreshCB = nullptr, *ShowTODCB = nullptr;

  platform::TTabSheet* Interface = nullptr;
  platform::TCheckBox *ResizeNeighCB = nullptr, *FlatIconsCB = nullptr, *MaxPXCB = nullptr, *AlwaysDockCB = nullptr,
                      *MinToTaskbarCB = nullptr;
  platform::TRadioGroup* Level = nullptr;

  platform::TTabSheet* Files = nullptr;
  platform::TCheckBox *BackupFiles = nullptr, *AutoLoadPalCB = nullptr, *AutoReloadCB = nullptr, *CacheThumbs = nullptr;
  platform::TLabel* FileListLengthLab = nullptr;
  kit::TKitSpinEdit* FileListLength = nullptr;
  platform::TButton *ClrFListBtn = nullptr, *RemEntriesBtn = nullptr;

  platform::TTabSheet* Undo = nullptr;
  platform::TLabel *UndoMemLab = nullptr, *UndoDiskLab = nullptr, *UndoDirLab = nullptr;
  kit::TKitSpinEdit *UndoMem = nullptr, *UndoDisk = nullptr;
  kit::TComboEdit* UndoDirEdit = nullptr;
  platform::TLabel *SpaceOnDisk = nullptr, *SpaceOnDiskNum = nullptr;

  platform::TTabSheet* Plugins = nullptr;
  platform::TCheckBox *UsePXCCB = nullptr, *UseAdobeCB = nullptr;
  platform::TLabel *AdobeLocLab = nullptr, *PluginListLab = nullptr;
  kit::TComboEdit* AdobeLocEdit = nullptr;
  platform::TMemo* PluginList = nullptr;

  platform::TTabSheet* Language = nullptr;
  platform::TLabel* LangsLab = nullptr;
  platform::TListBox* Langs = nullptr;

  platform::TTabSheet* Extens = nullptr;
  platform::TLabel* ExtensLab = nullptr;
  kit::TKitCheckListBox* ExtensBox = nullptr;

  platform::TTabSheet* Colors = nullptr;
  platform::TCheckBox* ColorInHexCB = nullptr;
  platform::TLabel *PalEntriesLab = nullptr, *DefPalLab = nullptr;
  kit::TKitSpinEdit* PalEntries = nullptr;
  kit::TComboEdit* DefPalEdit = nullptr;

  platform::TTabSheet* GammaCor = nullptr;
  platform::TCheckBox *UseGamma = nullptr, *UseDefaults = nullptr;
  platform::TLabel *CoarseLab = nullptr, *FineLab = nullptr;
  platform::TScrollBar *GreyGammaBar = nullptr, *RedGammaBar = nullptr, *GreenGammaBar = nullptr,
                       *BlueGammaBar = nullptr;
  platform::TLabel *GammaGreyLab = nullptr, *GammaRedLab = nullptr, *GammaGreenLab = nullptr, *GammaBlueLab = nullptr;
  TBuffer *GammaGrey = nullptr, *GammaRed = nullptr, *GammaGreen = nullptr, *GammaBlue = nullptr;

  // Per format line: its state when the dialog opened, and whether that was grey.
  std::vector<int> InitialStates;
  std::vector<bool> StartedGrey;
  // The folder the palette file dialog starts in.
  QString PaletteDir;

  void FormDestroy(platform::TComponent* Sender);
  // Escape closes with Cancel, Enter with OK, whatever control has the
  // focus; F1 shows the help of the page shown.
  void FormKeyDown(platform::TComponent* Sender, std::uint16_t& Key, platform::TShiftState Shift);
  void HelpBtnClick(platform::TComponent* Sender);
  void AntiAliasCBClick(platform::TComponent* Sender);
  void InstBrushCBClick(platform::TComponent* Sender);
  void FileListLenChange(platform::TComponent* Sender);
  void ClrFListBtnClick(platform::TComponent* Sender);
  void RemEntriesBtnClick(platform::TComponent* Sender);
  void ExtensBoxClickCheck(platform::TComponent* Sender);
  void BrowseForDir(platform::TComponent* Sender);
  void BrowseForFile(platform::TComponent* Sender);
  void UndoDirEditChange(platform::TComponent* Sender);
  void GammaBarChange(platform::TComponent* Sender);
  void GammaCorShow(platform::TComponent* Sender);

  // The help context of each page, in page order.
  static const int PageHelpContexts[9];

  // Forgets the remembered page and place: the next dialog opens centred on
  // the General page.
  static void ForgetPlace();

private:
  void BuildPages();
  void BuildGeneral();
  void BuildInterface();
  void BuildFiles();
  void BuildUndo();
  void BuildPlugins();
  void BuildLanguage();
  void BuildExtens();
  void BuildColors();
  void BuildGamma();
  void BuildGammaPatterns();
  void PlaceOnScreen();

  TMainForm* main_;
};

// Installs the dialog as the one Options > Preferences opens.
void InstallPreferencesDialog();

}  // namespace pixmora
