/*
 * Walks the components of a form and writes or reads one group of values for each tool window
 * through two callbacks and an opaque pointer. The registry and INI functions only open their
 * store and pass callbacks that fit it. On loading, DockedTo decides the path: a dock's name docks
 * the window there, "+" floats it, and an empty value leaves its place alone. Docks are found
 * again by name, so a window and the draggable dock it sits in need names before saving.
 */
#include "components/docking/tbpos.h"

#include <vector>

#include "components/docking/dockcnst.h"
#include "platform/exceptions.h"
#include "platform/forms.h"
#include "platform/inifiles.h"
#include "platform/registry.h"

using namespace platform;

namespace docking {

namespace {

const QString kRev = QStringLiteral("Rev");
const QString kVisible = QStringLiteral("Visible");
const QString kDockedTo = QStringLiteral("DockedTo");
const QString kLastDock = QStringLiteral("LastDock");
const QString kDockRow = QStringLiteral("DockRow");
const QString kDockPos = QStringLiteral("DockPos");
const QString kFloatLeft = QStringLiteral("FloatLeft");
const QString kFloatTop = QStringLiteral("FloatTop");
// Marks a floating window in DockedTo; it must differ from the empty string, which loading takes
// as "leave the place alone".
const QString kFloatingPlus = QStringLiteral("+");

// Searches only the components the form lists itself and compares case-sensitively; the first
// match wins, and null means no such dock.
TDockEx* FindDockByName(TCustomForm* Form, const QString& Name) {
  for (int i = 0; i < Form->ComponentCount(); ++i)
    if (auto* d = dynamic_cast<TDockEx*>(Form->Components(i)); d && d->Name() == Name) return d;
  return nullptr;
}

[[noreturn]] void Raise(int Ident) { throw Exception(docking::LoadStr(Ident).toStdString()); }

struct Reader {
  TPositionReadIntProc ReadInt;
  TPositionReadStringProc ReadString;
  void* Extra;
};

// D is the dock to go to, or null to float. Row and position are set before the parent changes, so
// the dock can already use them when the window arrives.
void ApplyPositionRecord(TCustomForm* Form, TCustomToolWindowEx* W, TDockEx* D, int Rev, const Reader& R) {
  const QString name = W->Name();
  // The present values are the defaults, so a missing entry keeps row and position; a missing
  // floating place becomes 0, 0 instead.
  W->SetDockRow(R.ReadInt(name, kDockRow, W->DockRow(), R.Extra));
  W->SetDockPos(R.ReadInt(name, kDockPos, W->DockPos(), R.Extra));
  const int fl = R.ReadInt(name, kFloatLeft, 0, R.Extra);
  const int ft = R.ReadInt(name, kFloatTop, 0, R.Extra);
  // Read before the bounds are set below, because Width() and Height() are taken from the window
  // after a derived class has restored its own values.
  W->ReadPositionData(R.ReadInt, R.ReadString, R.Extra);
  W->SetFloatPlace(fl, ft);
  if (D) {
    W->SetParentComponent(D);
  } else {
    W->SetParentComponent(Form);
    W->SetBounds(fl, ft, W->Width(), W->Height());
    // The stored place may come from a larger or differently arranged screen.
    W->MoveOnScreen(true);
    W->MoveClearOfOthers();
    // LastDock is read only from records of revision 3; an unknown or empty name leaves the
    // window's last dock as it is.
    if (Rev > 2 && W->UseLastDock()) {
      const QString last = R.ReadString(name, kLastDock, QString(), R.Extra);
      if (!last.isEmpty())
        if (TDockEx* d = FindDockByName(Form, last)) W->SetLastDock(d);
    }
  }
  W->ArrangeControls();
  // Comes last, when parent, bounds and controls are already in place.
  W->DoneReadingPositionData(R.ReadInt, R.ReadString, R.Extra);
}

// Registry and INI callbacks.
int RegReadIntValue(const QString& Toolbar, const QString& Value, int Default, void* Extra) {
  // The cast is unchecked: these four callbacks must be passed together with a TRegIniFile as
  // Extra.
  return static_cast<TRegIniFile*>(Extra)->ReadInteger(Toolbar, Value, Default);
}
QString RegReadStringValue(const QString& Toolbar, const QString& Value, const QString& Default, void* Extra) {
  return static_cast<TRegIniFile*>(Extra)->ReadString(Toolbar, Value, Default);
}
void RegWriteIntValue(const QString& Toolbar, const QString& Value, int Data, void* Extra) {
  static_cast<TRegIniFile*>(Extra)->WriteInteger(Toolbar, Value, Data);
}
void RegWriteStringValue(const QString& Toolbar, const QString& Value, const QString& Data, void* Extra) {
  static_cast<TRegIniFile*>(Extra)->WriteString(Toolbar, Value, Data);
}

// The Extra of the INI callbacks. Ini is borrowed from the stack of the calling function, which
// outlives the callbacks. The prefix is joined without a separator: "Main" and a window "Tools"
// give the section "MainTools".
struct IniData {
  TIniFile* Ini;
  QString Prefix;
};
int IniReadIntValue(const QString& Toolbar, const QString& Value, int Default, void* Extra) {
  auto* d = static_cast<IniData*>(Extra);
  return d->Ini->ReadInteger(d->Prefix + Toolbar, Value, Default);
}
QString IniReadStringValue(const QString& Toolbar, const QString& Value, const QString& Default, void* Extra) {
  auto* d = static_cast<IniData*>(Extra);
  return d->Ini->ReadString(d->Prefix + Toolbar, Value, Default);
}
void IniWriteIntValue(const QString& Toolbar, const QString& Value, int Data, void* Extra) {
  auto* d = static_cast<IniData*>(Extra);
  d->Ini->WriteInteger(d->Prefix + Toolbar, Value, Data);
}
void IniWriteStringValue(const QString& Toolbar, const QString& Value, const QString& Data, void* Extra) {
  auto* d = static_cast<IniData*>(Extra);
  d->Ini->WriteString(d->Prefix + Toolbar, Value, Data);
}

// The registry object with its root set and the base key open (created when
// missing, and opened for reading when the store cannot be written).
std::unique_ptr<TRegIniFile> OpenRegIniFile(HKEY RootKey, const QString& BaseKey) {
  auto ini = std::make_unique<TRegIniFile>();
  ini->SetRootKey(RootKey);
  try {
    ini->OpenKey(BaseKey, true);
  } catch (const ERegistryException&) {
    ini->OpenKey(BaseKey, false);
  }
  return ini;
}

}  // namespace

void CustomSaveToolbarPositions(TCustomForm* Form, TPositionWriteIntProc WriteInt, TPositionWriteStringProc WriteString,
                                void* ExtraData) {
  for (int i = 0; i < Form->ComponentCount(); ++i) {
    auto* w = dynamic_cast<TCustomToolWindowEx*>(Form->Components(i));
    if (!w) continue;
    const QString name = w->Name();
    // Both name checks come before the first write for this window, so a missing name never leaves
    // its group half written.
    if (name.isEmpty()) Raise(docking::STToolwinNameNotSet);
    QString dockedTo = kFloatingPlus;
    if (w->Docked() && w->DockedTo()) {
      if (w->DockedTo()->AllowDrag()) {
        dockedTo = w->DockedTo()->Name();
        if (dockedTo.isEmpty()) Raise(docking::STToolwinDockedToNameNotSet);
      } else {
        // A window in a dock that does not allow dragging is saved with an empty DockedTo, and
        // loading then restores only its visibility.
        dockedTo.clear();
      }
    }
    // Unlike the current dock, a last dock without a name raises nothing; it is stored as empty,
    // which loading ignores.
    const QString lastDock = w->LastDock() ? w->LastDock()->Name() : QString();
    // The revision tells the loader which values to expect; it accepts 2 and 3 only.
    WriteInt(name, kRev, 3, ExtraData);
    WriteInt(name, kVisible, w->Visible() ? 1 : 0, ExtraData);
    WriteString(name, kDockedTo, dockedTo, ExtraData);
    WriteString(name, kLastDock, lastDock, ExtraData);
    WriteInt(name, kDockRow, w->DockRow(), ExtraData);
    WriteInt(name, kDockPos, w->DockPos(), ExtraData);
    WriteInt(name, kFloatLeft, w->FloatLeft(), ExtraData);
    WriteInt(name, kFloatTop, w->FloatTop(), ExtraData);
    w->WritePositionData(WriteInt, WriteString, ExtraData);
  }
}

void CustomLoadToolbarPositions(TCustomForm* Form, TPositionReadIntProc ReadInt, TPositionReadStringProc ReadString,
                                void* ExtraData) {
  // Every dock arranges once, at the end, also after an error.
  struct Docks {
    // The docks whose update has begun; the destructor ends exactly these, in reverse order.
    std::vector<TDockEx*> list;
    ~Docks() {
      for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)->EndUpdate();
    }
  } docks;
  for (int i = 0; i < Form->ComponentCount(); ++i)
    if (auto* d = dynamic_cast<TDockEx*>(Form->Components(i))) {
      d->BeginUpdate();
      docks.list.push_back(d);
    }
  const Reader r{ReadInt, ReadString, ExtraData};
  for (int i = 0; i < Form->ComponentCount(); ++i) {
    auto* w = dynamic_cast<TCustomToolWindowEx*>(Form->Components(i));
    if (!w) continue;
    const QString name = w->Name();
    if (name.isEmpty()) Raise(docking::STToolwinNameNotSet);
    // A window without a record reads revision 0 and is skipped, so it keeps the settings it has.
    const int rev = ReadInt(name, kRev, 0, ExtraData);
    if (rev != 2 && rev != 3) continue;
    // Applied before the dock is looked at, so visibility is restored even when the position
    // cannot be.
    w->SetVisible(ReadInt(name, kVisible, w->Visible() ? 1 : 0, ExtraData) != 0);
    const QString to = ReadString(name, kDockedTo, QString(), ExtraData);
    if (to.isEmpty()) continue;
    if (to == kFloatingPlus) {
      ApplyPositionRecord(Form, w, nullptr, rev, r);
    } else {
      TDockEx* d = FindDockByName(Form, to);
      // When the dock no longer exists or has stopped allowing drags, the window stays where it is
      // rather than floating.
      if (d && d->AllowDrag()) ApplyPositionRecord(Form, w, d, rev, r);
    }
  }
}

void RegSaveToolbarPositions(TCustomForm* Form, const QString& BaseKey) {
  RegSaveToolbarPositionsEx(Form, HKEY_CURRENT_USER, BaseKey);
}

void RegLoadToolbarPositions(TCustomForm* Form, const QString& BaseKey) {
  RegLoadToolbarPositionsEx(Form, HKEY_CURRENT_USER, BaseKey);
}

void RegSaveToolbarPositionsEx(TCustomForm* Form, HKEY RootKey, const QString& BaseKey) {
  auto ini = OpenRegIniFile(RootKey, BaseKey);
  CustomSaveToolbarPositions(Form, RegWriteIntValue, RegWriteStringValue, ini.get());
  ini->CloseKey();
}

void RegLoadToolbarPositionsEx(TCustomForm* Form, HKEY RootKey, const QString& BaseKey) {
  auto ini = OpenRegIniFile(RootKey, BaseKey);
  CustomLoadToolbarPositions(Form, RegReadIntValue, RegReadStringValue, ini.get());
}

void IniSaveToolbarPositions(TCustomForm* Form, const QString& FileName, const QString& SectionPrefix) {
  TIniFile ini(FileName);
  IniData data{&ini, SectionPrefix};
  CustomSaveToolbarPositions(Form, IniWriteIntValue, IniWriteStringValue, &data);
}

void IniLoadToolbarPositions(TCustomForm* Form, const QString& FileName, const QString& SectionPrefix) {
  TIniFile ini(FileName);
  IniData data{&ini, SectionPrefix};
  CustomLoadToolbarPositions(Form, IniReadIntValue, IniReadStringValue, &data);
}

}  // namespace docking
