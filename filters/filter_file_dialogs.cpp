/*
 * Builds the file dialogs of the filters through one template that applies the shared settings.
 * The load and save functions differ only in the dialog class and the single option they pass to
 * it.
 */
#include "filters/filter_file_dialogs.h"

namespace filters {

namespace {

template <class Dialog>
Dialog* MakeDialog(platform::TComponent* owner, const QString& name, const QString& ext, const QString& filter,
                   const QString& title, platform::TOpenOption option) {
  auto* d = new Dialog(owner);
  d->SetName(name);
  d->SetDefaultExt(ext);
  d->SetFilter(filter);
  d->SetTitle(title);
  // The option is added to those the new dialog already has; setting it alone would drop the
  // class's defaults.
  d->SetOptions(d->Options() | platform::OpenOption(option));
  return d;
}

}  // namespace

platform::TOpenDialog* MakeLoadDialog(platform::TComponent* owner, const QString& name, const QString& ext,
                                      const QString& filter, const QString& title) {
  return MakeDialog<platform::TOpenDialog>(owner, name, ext, filter, title, platform::ofFileMustExist);
}

platform::TSaveDialog* MakeSaveDialog(platform::TComponent* owner, const QString& name, const QString& ext,
                                      const QString& filter, const QString& title) {
  return MakeDialog<platform::TSaveDialog>(owner, name, ext, filter, title, platform::ofOverwritePrompt);
}

}  // namespace filters
