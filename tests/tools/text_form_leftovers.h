// The text tool's dialogs a suite left open, for the suites that open the
// real one.
#pragma once

#include <QApplication>

#include "tools/text_form.h"

namespace tools::testing {

// A suite that switched contexts with the text tool current leaves its
// dialog open, holding the name the next one takes. Its menus go with it:
// the list is read again after each.
inline void FreeLeftoverTextForms() {
  for (bool found = true; found;) {
    found = false;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* form = qobject_cast<TTextForm*>(w)) {
        delete form;
        found = true;
        break;
      }
  }
}

}  // namespace tools::testing
