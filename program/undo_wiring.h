// Points the undo engine at the image windows.
#pragma once

namespace pixmora {

void InstallUndoHooks();

}  // namespace pixmora
