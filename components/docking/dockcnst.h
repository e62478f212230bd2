// The error texts of the docking units, by their string-table numbers.
#pragma once

#include <QString>

namespace docking {

enum : int {
  STDockParentNotAllowed = 65270,
  STDockCannotChangePosition = 65271,
  STToolwinNameNotSet = 65272,
  STToolwinDockedToNameNotSet = 65273,
  STToolwinParentNotAllowed = 65274,
  STToolbarControlNotChildOfToolbar = 65275,
  STToolbarSepParentNotAllowed = 65276
};

// The text of a number; empty for a number that is not one of the above.
QString LoadStr(int Ident);

}  // namespace docking
