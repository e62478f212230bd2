// The icons and type names of the file dialogs, taken from the names alone.
#pragma once

class QAbstractFileIconProvider;

namespace platform {

// A provider that never reads a file to tell its type: the usual one peeks at
// the contents of every file a dialog lists, and a read of some files (those
// under /proc, a device) blocks for ever, freezing the program with its
// unsaved pictures.
QAbstractFileIconProvider* NameOnlyFileIcons();

}  // namespace platform
