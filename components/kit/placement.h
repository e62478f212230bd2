// Form placement: a component a form carries to remember its window
// placement from run to run. Shown, the form gets its state and its normal,
// minimised and maximised positions back from a registry key or an INI file;
// closed or destroyed, it writes them. It can also impose minimum and
// maximum tracking sizes and forbid resizing, through a window hook on the
// form. TIniLink lets another component save and load its own data together
// with the placement. The form storage (form_storage.h) adds published
// properties and named values.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include <QObject>

#include "components/kit/kit_enums.h"
#include "platform/component.h"
#include "platform/forms.h"
#include "platform/inifiles.h"
#include "platform/registry.h"

namespace kit {
class TKitWindowHook;
}

namespace kit {

class TFormPlacement;

// The system's MINMAXINFO as eight published values; 0 leaves the system's.
class TWinMinMaxInfo : public QObject {
  Q_OBJECT
  Q_PROPERTY(int MaxPosLeft READ MaxPosLeft WRITE SetMaxPosLeft)
  Q_PROPERTY(int MaxPosTop READ MaxPosTop WRITE SetMaxPosTop)
  Q_PROPERTY(int MaxSizeHeight READ MaxSizeHeight WRITE SetMaxSizeHeight)
  Q_PROPERTY(int MaxSizeWidth READ MaxSizeWidth WRITE SetMaxSizeWidth)
  Q_PROPERTY(int MaxTrackHeight READ MaxTrackHeight WRITE SetMaxTrackHeight)
  Q_PROPERTY(int MaxTrackWidth READ MaxTrackWidth WRITE SetMaxTrackWidth)
  Q_PROPERTY(int MinTrackHeight READ MinTrackHeight WRITE SetMinTrackHeight)
  Q_PROPERTY(int MinTrackWidth READ MinTrackWidth WRITE SetMinTrackWidth)
public:
  enum TIndex {
    iMaxPosLeft,
    iMaxPosTop,
    iMaxSizeHeight,
    iMaxSizeWidth,
    iMaxTrackHeight,
    iMaxTrackWidth,
    iMinTrackHeight,
    iMinTrackWidth
  };
  explicit TWinMinMaxInfo(TFormPlacement* AOwner = nullptr) : owner_(AOwner) {}

  int GetMinMaxInfo(int Index) const { return values_[size_t(Index)]; }
  // A changed value tells the owning placement (MinMaxInfoModified).
  void SetMinMaxInfo(int Index, int Value);
  // Copies the whole record and tells the owner.
  void Assign(const TWinMinMaxInfo& Source);
  // All eight values are 0.
  bool DefaultMinMaxInfo() const;

  int MaxPosLeft() const { return values_[iMaxPosLeft]; }
  void SetMaxPosLeft(int v) { SetMinMaxInfo(iMaxPosLeft, v); }
  int MaxPosTop() const { return values_[iMaxPosTop]; }
  void SetMaxPosTop(int v) { SetMinMaxInfo(iMaxPosTop, v); }
  int MaxSizeHeight() const { return values_[iMaxSizeHeight]; }
  void SetMaxSizeHeight(int v) { SetMinMaxInfo(iMaxSizeHeight, v); }
  int MaxSizeWidth() const { return values_[iMaxSizeWidth]; }
  void SetMaxSizeWidth(int v) { SetMinMaxInfo(iMaxSizeWidth, v); }
  int MaxTrackHeight() const { return values_[iMaxTrackHeight]; }
  void SetMaxTrackHeight(int v) { SetMinMaxInfo(iMaxTrackHeight, v); }
  int MaxTrackWidth() const { return values_[iMaxTrackWidth]; }
  void SetMaxTrackWidth(int v) { SetMinMaxInfo(iMaxTrackWidth, v); }
  int MinTrackHeight() const { return values_[iMinTrackHeight]; }
  void SetMinTrackHeight(int v) { SetMinMaxInfo(iMinTrackHeight, v); }
  int MinTrackWidth() const { return values_[iMinTrackWidth]; }
  void SetMinTrackWidth(int v) { SetMinMaxInfo(iMinTrackWidth, v); }

private:
  TFormPlacement* owner_;
  std::array<int, 8> values_{};
};

// Saves and loads another component's data with a placement.
class TIniLink {
public:
  TIniLink() = default;
  // Clears its events and detaches.
  virtual ~TIniLink();
  TIniLink(const TIniLink&) = delete;
  TIniLink& operator=(const TIniLink&) = delete;

  TFormPlacement* Storage() const { return storage_; }
  // Detaches from the old placement and attaches to the new one.
  void SetStorage(TFormPlacement* Value);
  // The storage's open INI file or registry object; null when none is open.
  platform::TCustomIniFile* GetIniObject() const;
  // The storage's IniSection as set, and "\"; empty without one.
  QString GetRootSection() const;

  virtual void SaveToIni();
  virtual void LoadFromIni();

  std::function<void(TIniLink* Sender)> OnSave;
  std::function<void(TIniLink* Sender)> OnLoad;

private:
  friend class TFormPlacement;
  TFormPlacement* storage_ = nullptr;
};

class TFormPlacement : public platform::TNonVisualComponent {
  Q_OBJECT
  Q_PROPERTY(bool Active READ Active WRITE SetActive)
  Q_PROPERTY(QString IniFileName READ IniFileName WRITE SetIniFileName)
  Q_PROPERTY(QString IniSection READ IniSection WRITE SetIniSection)
  Q_PROPERTY(kit::TWinMinMaxInfo* MinMaxInfo READ MinMaxInfo)
  Q_PROPERTY(kit::TPlacementOptions Options READ Options WRITE SetOptions)
  Q_PROPERTY(bool PreventResize READ PreventResize WRITE SetPreventResize)
  Q_PROPERTY(kit::TPlacementRegRoot RegistryRoot READ RegistryRoot WRITE SetRegistryRoot)
  Q_PROPERTY(bool UseRegistry READ UseRegistry WRITE SetUseRegistry)
  Q_PROPERTY(int Version READ Version WRITE SetVersion)
public:
  explicit TFormPlacement(platform::TComponent* AOwner);
  // Releases the hook and gives the form its three events back.
  ~TFormPlacement() override;

  bool Active() const { return active_; }
  void SetActive(bool Value) { active_ = Value; }
  QString IniFileName() const { return iniFileName_; }
  void SetIniFileName(const QString& Value) { iniFileName_ = Value; }
  QString IniSection() const { return iniSection_; }
  void SetIniSection(const QString& Value) { iniSection_ = Value; }
  TWinMinMaxInfo* MinMaxInfo() const { return minMaxInfo_.get(); }
  void SetWinMinMaxInfo(const TWinMinMaxInfo& Value) { minMaxInfo_->Assign(Value); }
  TPlacementOptions Options() const { return options_; }
  void SetOptions(TPlacementOptions Value) { options_ = Value; }
  bool PreventResize() const { return preventResize_; }
  void SetPreventResize(bool Value);
  TPlacementRegRoot RegistryRoot() const { return registryRoot_; }
  void SetRegistryRoot(TPlacementRegRoot Value) { registryRoot_ = Value; }
  bool UseRegistry() const { return useRegistry_; }
  void SetUseRegistry(bool Value) { useRegistry_ = Value; }
  int Version() const { return version_; }
  void SetVersion(int Value) { version_ = Value; }

  bool PlacementSaved() const { return saved_; }
  bool PlacementRestored() const { return restored_; }
  bool SavingOnDestroy() const { return savingOnDestroy_; }
  kit::TKitWindowHook* WinHook() const { return winHook_; }

  // The owner when it is a form.
  platform::TCustomForm* GetForm() const;
  // IniFileName, else the kit's default registry key or INI file name.
  QString GetIniFileName() const;
  // IniSection, else the owner's default section (a form's class name).
  QString GetIniSection() const;
  // The open storage: the registry object with UseRegistry, else the INI
  // file; null while nothing is open.
  platform::TCustomIniFile* GetIniFile() const;
  platform::TIniFile* IniFile() const { return iniFile_.get(); }
  platform::TRegIniFile* RegIniFile() const { return regIniFile_.get(); }

  // Opens the storage unless it is open; IniFree closes it.
  void IniNeeded();
  void IniFree();

  // In GetIniSection, through the open storage or one opened for the call.
  QString ReadString(const QString& Ident, const QString& Default);
  void WriteString(const QString& Ident, const QString& Value);
  int ReadInteger(const QString& Ident, int Default);
  void WriteInteger(const QString& Ident, int Value);

  // The whole save and restore; also run by the form's events.
  void SaveFormPlacement();
  void RestoreFormPlacement();
  // Erases the section and every section named after it with "." or "\"
  // and more (not while the storage is open).
  void EraseSections();

  // Part of TWinMinMaxInfo's contract.
  void MinMaxInfoModified();

  platform::TNotifyEvent OnSavePlacement;
  platform::TNotifyEvent OnRestorePlacement;

protected:
  void Loaded() override;
  virtual void SavePlacement();
  virtual void RestorePlacement();
  virtual QString DoReadString(const QString& Section, const QString& Ident, const QString& Default);
  virtual void DoWriteString(const QString& Section, const QString& Ident, const QString& Value);
  // Raise OnSavePlacement and OnRestorePlacement.
  virtual void Save();
  virtual void Restore();

  void SetRestored(bool Value) { restored_ = Value; }

private:
  friend class TIniLink;
  void FormShow(platform::TComponent* Sender);
  void FormCloseQuery(platform::TComponent* Sender, bool& CanClose);
  void FormDestroy(platform::TComponent* Sender);
  void WndMessage(platform::TComponent* Sender, platform::TMessage& Msg, bool& Handled);
  void UpdatePlacement();
  void UpdatePreventResize();
  void CheckToggleHook();
  bool HooksEvents() const { return eventsTaken_; }
  // Runs f with the storage open (opened for it when it was not).
  template <class F>
  auto WithIni(F&& f);

  bool active_ = true;
  QString iniFileName_;
  QString iniSection_;
  std::unique_ptr<platform::TIniFile> iniFile_;
  std::unique_ptr<platform::TRegIniFile> regIniFile_;
  bool useRegistry_ = false;
  TPlacementRegRoot registryRoot_ = prCurrentUser;
  std::vector<TIniLink*> links_;
  TPlacementOptions options_;
  int version_ = 0;
  bool saved_ = false;
  bool restored_ = false;
  bool savingOnDestroy_ = false;
  bool preventResize_ = false;
  std::unique_ptr<TWinMinMaxInfo> minMaxInfo_;
  bool hadMaximizeIcon_ = false;
  kit::TKitWindowHook* winHook_;
  bool eventsTaken_ = false;
  platform::TNotifyEvent prevOnShow_;
  platform::TNotifyEvent prevOnDestroy_;
  platform::TCloseQueryEvent prevOnCloseQuery_;
};

}  // namespace kit
