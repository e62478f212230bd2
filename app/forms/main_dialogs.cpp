/*
 * Keeps one factory per dialog in a function-local static, created on first use, so installing
 * works even during static initialisation. Installing returns the factory it replaces, so a caller
 * can put that one back afterwards.
 */
#include "app/forms/main_dialogs.h"

#include <utility>

namespace pixmora {

TPrefsDialog::~TPrefsDialog() = default;
TTipDialog::~TTipDialog() = default;

namespace {
TPrefsDialogFactory& PrefsFactory() {
  static TPrefsDialogFactory factory;
  return factory;
}
TTipDialogFactory& TipFactory() {
  static TTipDialogFactory factory;
  return factory;
}
}  // namespace

TPrefsDialogFactory SetPrefsDialogFactory(TPrefsDialogFactory factory) {
  return std::exchange(PrefsFactory(), std::move(factory));
}

TTipDialogFactory SetTipDialogFactory(TTipDialogFactory factory) {
  return std::exchange(TipFactory(), std::move(factory));
}

std::unique_ptr<TPrefsDialog> CreatePrefsDialog(TMainForm& main) {
  // Calling an empty std::function would throw, so it is tested first.
  return PrefsFactory() ? PrefsFactory()(main) : nullptr;
}

std::unique_ptr<TTipDialog> CreateTipDialog(TMainForm& main) { return TipFactory() ? TipFactory()(main) : nullptr; }

}  // namespace pixmora
