/*
 * Keeps a form's position, state and extra values in an INI file or the registry, and can limit or
 * block resizing. Once loaded, the component puts its own handlers in front of the form's show,
 * close-query and destroy events: showing restores, closing or destroying saves. Both runs open
 * the storage once, handle the form, then the attached links, then the user's event, and close it
 * again. restored_ and saved_ decide whether a save is due. Apart from that, a window hook,
 * attached only while limits or the resize block are in force, adjusts the form's answers to
 * window messages.
 */
#include "components/kit/placement.h"

#include <algorithm>

#include "components/kit/apputils.h"
#include "components/kit/placement_values.h"
#include "components/kit/strutils.h"
#include "components/kit/win_hooks.h"
#include "platform/application.h"
#include "platform/colors.h"
#include "platform/exceptions.h"

namespace kit {

using platform::TComponent;
using platform::TCustomForm;
using platform::TMessage;

namespace {

const QString sFormVersion = QStringLiteral("FormVersion");
const QString sActiveControl = QStringLiteral("ActiveControl");
const QString sVisible = QStringLiteral("Visible");

// prCurrentUser and any unlisted value end in the default branch.
platform::HKEY RootKeyOf(TPlacementRegRoot root) {
  switch (root) {
    case prLocalMachine: return platform::HKEY_LOCAL_MACHINE;
    case prCurrentConfig: return platform::HKEY_CURRENT_CONFIG;
    case prClassesRoot: return platform::HKEY_CLASSES_ROOT;
    case prUsers: return platform::HKEY_USERS;
    case prDynData: return platform::HKEY_DYN_DATA;
    default: return platform::HKEY_CURRENT_USER;
  }
}

}  // namespace

// --- TWinMinMaxInfo

void TWinMinMaxInfo::SetMinMaxInfo(int Index, int Value) {
  // Setting the same value again causes no placement update and no hook check. Index is not
  // checked, so it must lie within values_.
  if (values_[size_t(Index)] == Value) return;
  values_[size_t(Index)] = Value;
  if (owner_) owner_->MinMaxInfoModified();
}

void TWinMinMaxInfo::Assign(const TWinMinMaxInfo& Source) {
  values_ = Source.values_;
  // Copies the whole set and notifies once, so the owner does not react to a half-copied state.
  if (owner_) owner_->MinMaxInfoModified();
}

bool TWinMinMaxInfo::DefaultMinMaxInfo() const {
  // Zero stands for "not set" in every entry, so a real limit of zero cannot be expressed.
  return std::all_of(values_.begin(), values_.end(), [](int v) { return v == 0; });
}

// --- TIniLink

TIniLink::~TIniLink() {
  OnSave = nullptr;
  OnLoad = nullptr;
  // Takes this link out of the placement's list, which holds plain pointers and would otherwise
  // call a destroyed object on the next save.
  SetStorage(nullptr);
}

// Keeps both sides in step: a link is in the list of the placement that storage_ points to, once,
// and in no other. The old list is left before the new one is joined, and null only detaches.
void TIniLink::SetStorage(TFormPlacement* Value) {
  if (storage_ == Value) return;
  if (storage_) {
    auto& links = storage_->links_;
    links.erase(std::remove(links.begin(), links.end(), this), links.end());
    storage_ = nullptr;
  }
  if (Value) {
    Value->links_.push_back(this);
    storage_ = Value;
  }
}

platform::TCustomIniFile* TIniLink::GetIniObject() const {
  if (!storage_) return nullptr;
  // An open INI file takes precedence over the registry object.
  if (storage_->IniFile()) return storage_->IniFile();
  return storage_->RegIniFile();
}

QString TIniLink::GetRootSection() const {
  if (!storage_ || storage_->IniSection().isEmpty()) return {};
  // Gives "Main\" for the section "Main", the prefix for a link's subsections. EraseSections looks
  // for the same backslash when it clears them.
  return storage_->IniSection() + u'\\';
}

void TIniLink::SaveToIni() {
  if (OnSave) OnSave(this);
}

void TIniLink::LoadFromIni() {
  if (OnLoad) OnLoad(this);
}

// --- TFormPlacement

TFormPlacement::TFormPlacement(TComponent* AOwner)
    : platform::TNonVisualComponent(AOwner), minMaxInfo_(std::make_unique<TWinMinMaxInfo>(this)) {
  // Form state and position are switched on here only when the owner is a form.
  if (dynamic_cast<TCustomForm*>(AOwner)) options_ = TPlacementOptions(fpState | fpPosition);
  winHook_ = new kit::TKitWindowHook(this);
  winHook_->AfterMessage = [this](TComponent* Sender, TMessage& Msg, bool& Handled) {
    WndMessage(Sender, Msg, Handled);
  };
}

// Detaching a link removes it from links_, which is what brings the loop to its end. The form's
// handlers are given back because the installed ones capture this object and must not outlive it.
TFormPlacement::~TFormPlacement() {
  while (!links_.empty()) links_.back()->SetStorage(nullptr);
  winHook_->SetWinControl(nullptr);
  // A form that is itself going has no events left to give back.
  TCustomForm* form = GetForm();
  if (eventsTaken_ && form && !form->Destroying()) {
    form->OnShow = prevOnShow_;
    form->OnCloseQuery = prevOnCloseQuery_;
    form->OnDestroy = prevOnDestroy_;
  }
  IniFree();
}

// Null when the owner is not a form; the callers test for that.
TCustomForm* TFormPlacement::GetForm() const { return dynamic_cast<TCustomForm*>(Owner()); }

// EndLoad calls it only for components that were loaded with their form.
void TFormPlacement::Loaded() {
  platform::TNonVisualComponent::Loaded();
  TCustomForm* form = GetForm();
  // Taking the events twice would store this object's own handlers as the previous ones, and each
  // would then call itself without end.
  if (!form || eventsTaken_) return;
  prevOnShow_ = form->OnShow;
  prevOnCloseQuery_ = form->OnCloseQuery;
  prevOnDestroy_ = form->OnDestroy;
  form->OnShow = [this](TComponent* Sender) { FormShow(Sender); };
  form->OnCloseQuery = [this](TComponent* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
  form->OnDestroy = [this](TComponent* Sender) { FormDestroy(Sender); };
  eventsTaken_ = true;
  // Remembered before UpdatePreventResize can remove the icon.
  hadMaximizeIcon_ = form->BorderIcons().testFlag(platform::biMaximize);
  if (preventResize_) UpdatePreventResize();
  CheckToggleHook();
}

QString TFormPlacement::GetIniFileName() const {
  if (!iniFileName_.isEmpty()) return iniFileName_;
  return useRegistry_ ? kit::GetDefaultIniRegKey() : kit::GetDefaultIniName();
}

QString TFormPlacement::GetIniSection() const {
  return iniSection_.isEmpty() ? kit::GetDefaultSection(Owner()) : iniSection_;
}

platform::TCustomIniFile* TFormPlacement::GetIniFile() const {
  if (useRegistry_) return regIniFile_.get();
  return iniFile_.get();
}

void TFormPlacement::IniNeeded() {
  // Does nothing while a storage is open, so nested calls share it.
  if (iniFile_ || regIniFile_) return;
  if (useRegistry_) {
    regIniFile_ = std::make_unique<platform::TRegIniFile>(GetIniFileName());
    if (registryRoot_ != prCurrentUser) {
      regIniFile_->SetRootKey(RootKeyOf(registryRoot_));
      // The constructor opened the key under the default root, so it has to be opened again below
      // the new one.
      regIniFile_->OpenKey(regIniFile_->FileName(), true);
    }
  } else {
    iniFile_ = std::make_unique<platform::TIniFile>(GetIniFileName());
  }
}

void TFormPlacement::IniFree() {
  iniFile_.reset();
  regIniFile_.reset();
}

template <class F>
auto TFormPlacement::WithIni(F&& f) {
  // Only the call that opened the storage closes it. A single ReadString opens and closes by
  // itself, while the same call inside SaveFormPlacement finds the storage open and leaves it so.
  // The closer also runs when f throws.
  const bool opened = !iniFile_ && !regIniFile_;
  if (opened) IniNeeded();
  struct Closer {
    TFormPlacement* self;
    bool opened;
    ~Closer() {
      if (opened) self->IniFree();
    }
  } closer{this, opened};
  return f(GetIniFile());
}

QString TFormPlacement::DoReadString(const QString& Section, const QString& Ident, const QString& Default) {
  return WithIni([&](platform::TCustomIniFile* ini) { return kit::IniReadString(ini, Section, Ident, Default); });
}

void TFormPlacement::DoWriteString(const QString& Section, const QString& Ident, const QString& Value) {
  WithIni([&](platform::TCustomIniFile* ini) { kit::IniWriteString(ini, Section, Ident, Value); });
}

QString TFormPlacement::ReadString(const QString& Ident, const QString& Default) {
  return DoReadString(GetIniSection(), Ident, Default);
}

void TFormPlacement::WriteString(const QString& Ident, const QString& Value) {
  DoWriteString(GetIniSection(), Ident, Value);
}

int TFormPlacement::ReadInteger(const QString& Ident, int Default) {
  return WithIni(
      [&](platform::TCustomIniFile* ini) { return kit::IniReadInteger(ini, GetIniSection(), Ident, Default); });
}

void TFormPlacement::WriteInteger(const QString& Ident, int Value) {
  WithIni([&](platform::TCustomIniFile* ini) { kit::IniWriteInteger(ini, GetIniSection(), Ident, Value); });
}

// --- the form's events

void TFormPlacement::FormShow(TComponent* Sender) {
  // Restores before the form's own OnShow runs, so that handler already sees the restored values.
  if (active_) platform::Guarded(this, [this] { RestoreFormPlacement(); });
  if (prevOnShow_) prevOnShow_(Sender);
}

void TFormPlacement::FormCloseQuery(TComponent* Sender, bool& CanClose) {
  // The form's own handler goes first because it may refuse to close; then nothing is saved.
  if (prevOnCloseQuery_) prevOnCloseQuery_(Sender, CanClose);
  TCustomForm* form = GetForm();
  if (CanClose && active_ && form && form->HandleAllocated()) platform::Guarded(this, [this] { SaveFormPlacement(); });
}

void TFormPlacement::FormDestroy(TComponent* Sender) {
  // Covers a form destroyed without a successful close query. If that query already saved, saved_
  // is set and the second save is skipped. savingOnDestroy_ tells SavePlacement which way it was
  // reached.
  if (active_ && !saved_) {
    savingOnDestroy_ = true;
    platform::Guarded(this, [this] { SaveFormPlacement(); });
    savingOnDestroy_ = false;
  }
  if (prevOnDestroy_) prevOnDestroy_(Sender);
}

// --- save and restore

void TFormPlacement::SaveFormPlacement() {
  // An active placement that has not been through a restore, such as that of a form never shown,
  // must not overwrite the stored values. With active_ off, a direct call saves regardless.
  if (!restored_ && active_) return;
  struct Closer {
    TFormPlacement* self;
    ~Closer() { self->IniFree(); }
  } closer{this};
  // Must precede SavePlacement, which passes GetIniFile() on directly and would get null from a
  // closed storage.
  IniNeeded();
  WriteInteger(sFormVersion, version_);
  SavePlacement();
  Save();
  saved_ = true;
}

void TFormPlacement::SavePlacement() {
  if (TCustomForm* form = GetForm()) {
    kit::WriteFormPlacement(form, GetIniFile(), GetIniSection());
    if (options_.testFlag(fpActiveControl)) {
      const platform::TControl* active = platform::ControlOf(QApplication::focusWidget());
      // The focused widget may belong to another window, so its name is stored only when this form
      // is its parent form.
      if (active && platform::GetParentForm(active) == form) WriteString(sActiveControl, active->Name());
    }
    kit::IniWriteBool(GetIniFile(), GetIniSection(), sVisible, savingOnDestroy_);
  }
  // Walks a copy, because a handler that attaches or detaches a link changes links_ and would
  // invalidate the loop's iterators.
  const std::vector<TIniLink*> links = links_;
  for (TIniLink* link : links) link->SaveToIni();
}

void TFormPlacement::RestoreFormPlacement() {
  // Each showing begins a new cycle, so a form closed and shown again is saved again.
  saved_ = false;
  {
    struct Closer {
      TFormPlacement* self;
      ~Closer() {
        // Set even if the version test fails or a read throws; otherwise SaveFormPlacement would
        // refuse to write while active, and outdated values would never be replaced.
        self->restored_ = true;
        self->IniFree();
      }
    } closer{this};
    IniNeeded();
    // Values from an older layout are ignored: with version_ 2, a stored 1 is skipped, as is a
    // missing entry, which reads as 0. With version_ 0 a missing entry passes and the defaults
    // apply.
    if (ReadInteger(sFormVersion, 0) >= version_) {
      RestorePlacement();
      restored_ = true;
      Restore();
      TCustomForm* form = GetForm();
      if (options_.testFlag(fpActiveControl) && form) {
        const QString name = ReadString(sActiveControl, QString());
        auto* control = dynamic_cast<platform::TControl*>(form->FindComponent(name));
        // The named control may be gone, hidden or disabled by now; then the focus stays where it
        // is.
        if (control && control->CanFocus()) control->SetFocus();
      }
    }
  }
  UpdatePlacement();
}

void TFormPlacement::RestorePlacement() {
  if (TCustomForm* form = GetForm())
    kit::ReadFormPlacement(form, GetIniFile(), GetIniSection(), options_.testFlag(fpState),
                           options_.testFlag(fpPosition));
  const std::vector<TIniLink*> links = links_;
  for (TIniLink* link : links) link->LoadFromIni();
}

void TFormPlacement::Save() {
  if (OnSavePlacement) OnSavePlacement(this);
}

void TFormPlacement::Restore() {
  if (OnRestorePlacement) OnRestorePlacement(this);
}

void TFormPlacement::EraseSections() {
  // Works only with a storage it opened itself; if one is already open, nothing is erased.
  if (iniFile_ || regIniFile_) return;
  struct Closer {
    TFormPlacement* self;
    ~Closer() { self->IniFree(); }
  } closer{this};
  IniNeeded();
  QStringList sections;
  kit::IniReadSections(GetIniFile(), sections);
  const std::string section = GetIniSection().toStdString();
  for (const QString& name : sections) {
    const std::string n = name.toStdString();
    // For the section "Main" this matches "Main", "Main.Grid" and "Main\Grid", but not "Main2".
    // The names were collected beforehand, so erasing does not disturb the loop.
    if (n == section || kit::IsWild(n, section + ".*", false) || kit::IsWild(n, section + "\\*", false))
      kit::IniEraseSection(GetIniFile(), name);
  }
}

// --- tracking sizes and resizing

void TFormPlacement::UpdatePlacement() {
  TCustomForm* form = GetForm();
  // Steps aside when limits or the resize block are set, since WndMessage then answers for the
  // sizes.
  if (!form || !form->HandleAllocated() || Loading() || preventResize_ || !minMaxInfo_->DefaultMinMaxInfo()) return;
  platform::TWindowPlacement p = form->GetWindowPlacement();
  // Keeps a hidden form hidden; applying the placement with its normal show command could bring it
  // up.
  if (!form->isVisible()) p.showCmd = platform::SW_HIDE;
  int mx = 0, my = 0;
  switch (form->BorderStyle()) {
    case platform::bsSingle:
    case platform::bsToolWindow:
      mx = platform::GetSystemMetrics(platform::SM_CXBORDER);
      my = platform::GetSystemMetrics(platform::SM_CYBORDER);
      break;
    case platform::bsSizeable:
    case platform::bsSizeToolWin:
      mx = platform::GetSystemMetrics(platform::SM_CXFRAME);
      my = platform::GetSystemMetrics(platform::SM_CYFRAME);
      break;
    case platform::bsDialog:
      mx = platform::GetSystemMetrics(platform::SM_CXDLGFRAME);
      my = platform::GetSystemMetrics(platform::SM_CYDLGFRAME);
      break;
    default: break;
  }
  // Moves the maximized window out by the width of its border, so that the border lies beyond the
  // screen edge: a frame of 4 x 4 gives (-4, -4). Other border styles give (0, 0).
  p.ptMaxPosition = QPoint(-mx, -my);
  form->SetWindowPlacement(p);
}

void TFormPlacement::UpdatePreventResize() {
  TCustomForm* form = GetForm();
  if (!form) return;
  if (preventResize_) hadMaximizeIcon_ = form->BorderIcons().testFlag(platform::biMaximize);
  const bool wasActive = active_;
  // If changing the icons makes the form raise its show event, FormShow must not restore the
  // placement in the middle of it.
  active_ = false;
  platform::TBorderIcons icons = form->BorderIcons();
  // The icon comes back only if the form had it before the block, and not on a dialog border.
  if (!preventResize_ && hadMaximizeIcon_ && form->BorderStyle() != platform::bsDialog) icons |= platform::biMaximize;
  else icons &= ~platform::TBorderIcons(platform::biMaximize);
  form->SetBorderIcons(icons);
  active_ = wasActive;
  if (!Loading()) CheckToggleHook();
}

void TFormPlacement::SetPreventResize(bool Value) {
  if (!GetForm() || Value == preventResize_) return;
  preventResize_ = Value;
  // Has an effect only when the block is being lifted; with preventResize_ just set,
  // UpdatePlacement returns at once.
  UpdatePlacement();
  UpdatePreventResize();
}

void TFormPlacement::MinMaxInfoModified() {
  UpdatePlacement();
  if (!Loading()) CheckToggleHook();
}

void TFormPlacement::CheckToggleHook() {
  TCustomForm* form = GetForm();
  const bool needed = form && !form->Destroying() && (!minMaxInfo_->DefaultMinMaxInfo() || preventResize_);
  // Null takes the hook off, so a form without limits or block has no extra work per message.
  winHook_->SetWinControl(needed ? form : nullptr);
}

void TFormPlacement::WndMessage(TComponent*, TMessage& Msg, bool&) {
  using namespace platform;
  TCustomForm* form = GetForm();
  // The block takes precedence: each case below returns, so the separate limits are not applied
  // while it is on.
  if (preventResize_ && form) {
    switch (Msg.Msg) {
      case WM_GETMINMAXINFO:
        if (form->HandleAllocated() && form->isVisible()) {
          auto* info = reinterpret_cast<TMinMaxInfo*>(Msg.LParam);
          // Equal smallest and largest tracking sizes, both the current one, leave a drag no room
          // to change anything.
          info->ptMinTrackSize = info->ptMaxTrackSize = QPoint(form->Width(), form->Height());
          Msg.Result = 1;
        }
        return;
      case WM_NCHITTEST:
        // The hit codes from HTLEFT to HTBOTTOMRIGHT are consecutive and cover the sizing edges
        // and corners. Reporting HTNOWHERE keeps a drag from starting there.
        if (Msg.Result >= HTLEFT && Msg.Result <= HTBOTTOMRIGHT) Msg.Result = HTNOWHERE;
        return;
      case WM_INITMENUPOPUP:
        // A nonzero high word marks the window's system menu, where Size and Maximize are switched
        // off.
        if (HiWord(Msg.LParam) != 0) {
          // The form's main menu has no part in the system menu here.
          auto* menu = reinterpret_cast<QMenu*>(Msg.WParam);
          EnableMenuCommand(menu, SC_SIZE, false);
          EnableMenuCommand(menu, SC_MAXIMIZE, false);
          Msg.Result = 1;
        }
        return;
      default: return;
    }
  }
  if (Msg.Msg != WM_GETMINMAXINFO) return;
  auto* info = reinterpret_cast<TMinMaxInfo*>(Msg.LParam);
  const TWinMinMaxInfo& m = *minMaxInfo_;
  if (!m.DefaultMinMaxInfo()) {
    // Zero leaves the value already in the structure. With only MinTrackWidth set to 300, just the
    // x part of ptMinTrackSize changes.
    auto take = [](int v, int& field) {
      if (v != 0) field = v;
    };
    take(m.MinTrackWidth(), info->ptMinTrackSize.rx());
    take(m.MinTrackHeight(), info->ptMinTrackSize.ry());
    take(m.MaxTrackWidth(), info->ptMaxTrackSize.rx());
    take(m.MaxTrackHeight(), info->ptMaxTrackSize.ry());
    take(m.MaxSizeWidth(), info->ptMaxSize.rx());
    take(m.MaxSizeHeight(), info->ptMaxSize.ry());
    take(m.MaxPosLeft(), info->ptMaxPosition.rx());
    take(m.MaxPosTop(), info->ptMaxPosition.ry());
  } else {
    info->ptMaxPosition = QPoint(0, 0);
  }
  Msg.Result = 1;
}

}  // namespace kit

#include "moc_placement.cpp"
