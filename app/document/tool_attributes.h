// The attributes of the current tool that the image window reads, as the
// tool core gives them through the tool link.
#pragma once

#include <QString>

#include "app/document/tool_codes.h"

namespace pixmora {

struct TToolAttributes {
  unsigned Flags = 0;      // 1 temporary, 2 not remembered, 4 one-shot command, 8 toggle
  bool TakesUndo = false;  // open a whole-image undo step before the first click
  bool ClearsSelection = true;
  int EdgeMode = emNeverClamped;  // an EdgeModeCode
  bool SnapsToGrid = true;
  int HelpContext = 100;  // 100: no topic of its own
  int Clicks = 2;
  QString IconName;  // also the name of its undo steps
  QString StatusHint;
};

}  // namespace pixmora
