/*
 * Maps the docking units' error numbers to fixed English texts through a single switch, with no
 * resource or translation lookup, so a new number needs a case here as well as its enumerator.
 */
#include "components/docking/dockcnst.h"

namespace docking {

QString LoadStr(int Ident) {
  switch (Ident) {
    case STDockParentNotAllowed:
      return QStringLiteral("A TDockEx control cannot be placed inside a tool window or another TDockEx");
    case STDockCannotChangePosition:
      return QStringLiteral("Cannot change Position of a TDockEx if it already contains controls");
    case STToolwinNameNotSet:
      return QStringLiteral("Cannot save tool window's position because Name property is not set");
    case STToolwinDockedToNameNotSet:
      return QStringLiteral("Cannot save tool window's position because DockedTo's Name property not set");
    case STToolwinParentNotAllowed:
      return QStringLiteral("A tool window can only be placed on a TDockEx or directly on the form");
    // The %s stays in the returned text; OrderIndex replaces it with the control's name before it
    // throws.
    case STToolbarControlNotChildOfToolbar: return QStringLiteral("Control '%s' is not a child of the toolbar");
    case STToolbarSepParentNotAllowed: return QStringLiteral("TToolbarSepEx can only be placed on a TToolbarEx");
    default: return QString();
  }
}

}  // namespace docking
