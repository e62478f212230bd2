// The named configurations of the four slots in the settings store.
#include <QLineEdit>

#include "app/commands/format_list.h"
#include "app/services/preference_values.h"
#include "components/kit/spin_edit.h"
#include "filters/saveoptim/save_optim_form.h"
#include "platform/application.h"
#include "platform/registry.h"
#include "platform/stdctrls.h"
#include "platform/tab_control.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"

namespace filters {

using namespace platform;

namespace {

// The parent key of all configurations, each of them a subkey named after it. The path has no
// leading separator; callers put one in front.
QString ItemsKey() { return QString::fromLatin1(pixmora::RegistryBase) + QStringLiteral("SaveOptim Items"); }

}  // namespace

QString TSaveOptimForm::ConfigKey(const QString& name) const { return ItemsKey() + QLatin1Char('\\') + name; }

// The text is emptied after the list is filled, so no configuration looks chosen at the start.
void TSaveOptimForm::ListConfigurations() {
  TRegistry reg;
  if (!reg.OpenKey(QLatin1Char('\\') + ItemsKey(), true)) return;
  QStringList names;
  reg.GetKeyNames(names);
  Config4Combo->SetItems(names);
  Config4Combo->SetText(QString());
}

// Passes the typed name through EditConfigName and writes it back only if that changed it. The
// guard keeps a change event raised by SetText from entering here again.
void TSaveOptimForm::Config4ComboChange(TComponent*) {
  if (editingName_) return;
  editingName_ = true;
  QLineEdit* edit = Config4Combo->lineEdit();
  int caret = edit ? edit->cursorPosition() : 0;
  const QString before = Config4Combo->Text();
  const QString after = EditConfigName(before, caret);
  if (after != before) {
    Config4Combo->SetText(after);
    if (edit) edit->setCursorPosition(caret);
  }
  editingName_ = false;
}

// Writes each slot as one string value, named "1" for the first slot and so on, under the key of
// the configuration. A name already in the list is written over without a question.
void TSaveOptimForm::Add4BtnClick(TComponent*) {
  const QString name = Config4Combo->Text();
  if (name.isEmpty()) return;
  // The store would nest a name with a separator under other keys.
  if (!ValidConfigName(name)) {
    tools::Host().LangMessageBox("SOBadName", "Err", MB_ICONEXCLAMATION);
    return;
  }
  if (Config4Combo->Items().indexOf(name) < 0) {
    QStringList items = Config4Combo->Items();
    items << name;
    Config4Combo->SetItems(items);
    // Set again after the list was replaced, so the field still shows the stored name.
    Config4Combo->SetText(name);
  }
  TRegistry reg;
  if (!reg.OpenKey(QLatin1Char('\\') + ConfigKey(name), true)) return;
  // The tab has not changed, so this only puts the controls into the current slot's record;
  // without it the edits on screen would be missing from what is stored.
  PageChange(this);
  const QStringList types = Type->Items();
  for (int i = 0; i < SlotCount; ++i) {
    const TSaveOptimSlot& s = SaveOptimSlot[size_t(i)];
    rasteron::GFXFile* format = pixmora::WritableFormat(s.Format + 1);
    if (!format || s.Format >= types.size()) continue;
    const std::vector<TDepthChoice> depths = DepthChoicesOf(*format);
    // The record holds an index into the depth list of its own format, which means nothing without
    // that format. The code is stored instead, and an index outside the list becomes dcAdaptive.
    const int code = s.Depth >= 0 && s.Depth < int(depths.size()) ? depths[size_t(s.Depth)].Code : dcAdaptive;
    // The format is stored by its description, so recall finds it even if its place in the list
    // has changed.
    reg.WriteString(QString::number(i + 1), SlotValueText(types[s.Format], code, s));
  }
  reg.CloseKey();
  setFocus();
}

// Sends each stored slot through the controls and then into its record with StoreControls, so the
// depth index is worked out against the right format's list. A slot whose value is missing, is no
// string, cannot be parsed or names an unknown format keeps its record.
void TSaveOptimForm::Ret4BtnClick(TComponent*) {
  const QString name = Config4Combo->Text();
  if (!ValidConfigName(name)) return;
  TRegistry reg;
  if (!reg.OpenKeyReadOnly(QLatin1Char('\\') + ConfigKey(name))) return;
  // While the slots are filled no slot is current: the controls' changes
  // reach no record but the one being restored.
  currentSlot_ = -1;
  const QStringList types = Type->Items();
  for (int i = 0; i < SlotCount; ++i) {
    try {
      const QString value = QString::number(i + 1);
      if (!reg.ValueExists(value) || reg.GetDataType(value) != rdString) continue;
      TStoredSlot stored;
      if (!ParseSlotValue(reg.ReadString(value), stored)) continue;
      const int format = int(types.indexOf(stored.Description));
      if (format < 0) continue;
      Type->SetItemIndex(format);
      // Must come before the lines below: it refills the depth list that DepthIndexOf searches,
      // and it resets the options to those of the image.
      TypeComboChange(this);
      CDepth->SetItemIndex(DepthIndexOf(stored.DepthCode));
      SetDitherAndLimitCols(this);
      LimitCB->SetChecked(stored.Slot.LimitOn);
      LimitED->SetValue(stored.Slot.Limit);
      DitherCB->SetChecked(stored.Slot.Dither);
      TranspCB->SetChecked(stored.Slot.Transparent);
      InterlCB->SetChecked(stored.Slot.Interlaced);
      QScbar->SetPosition(stored.Slot.Quality);
      // Slots 3 and 4 have no tab while two show: their records fill alike.
      StoreControls(i);
      // An earlier trial was made with other settings, so its preview may no longer be accepted.
      slotState_[size_t(i)] = ssNotPreviewed;
    } catch (const std::exception&) {
      // This slot keeps its record; the next one follows.
    }
  }
  // With no current slot PageChange loads the first record into the controls. Were it 0 here,
  // PageChange would take the tab as unchanged, store the controls into slot 1 and return.
  currentSlot_ = -1;
  TabControl->SetTabIndex(0);
  PageChange(this);
  setFocus();
}

// The name is copied first, since the field is emptied before the key is deleted. A name that was
// typed but never stored leaves the list and the text as they are.
void TSaveOptimForm::Del4BtnClick(TComponent*) {
  const QString name = Config4Combo->Text();
  if (!ValidConfigName(name)) return;
  TRegistry reg;
  if (!reg.KeyExists(QLatin1Char('\\') + ConfigKey(name))) return;
  QStringList items = Config4Combo->Items();
  items.removeAll(name);
  Config4Combo->SetItems(items);
  Config4Combo->SetText(QString());
  reg.DeleteKey(QLatin1Char('\\') + ConfigKey(name));
}

}  // namespace filters
