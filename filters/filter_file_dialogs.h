// The file dialogs of the filter dialogs (the custom filter's kernels, the
// Formula Filter's sources and made components): named, with their
// extension, filter and title, an open dialog asking for an existing file,
// a save dialog asking before it overwrites one.
#pragma once

#include <QString>

#include "platform/dialogs.h"

namespace filters {

platform::TOpenDialog* MakeLoadDialog(platform::TComponent* owner, const QString& name, const QString& ext,
                                      const QString& filter, const QString& title);
platform::TSaveDialog* MakeSaveDialog(platform::TComponent* owner, const QString& name, const QString& ext,
                                      const QString& filter, const QString& title);

}  // namespace filters
