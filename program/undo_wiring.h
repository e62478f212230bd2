// Points the undo engine at the image windows, and packs the steps that wait
// for it once the user pauses.
#pragma once

namespace pixmora {

void InstallUndoHooks();

}  // namespace pixmora
