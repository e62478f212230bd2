// Options > Preferences as a TMainForm member (PrefsMenuClick); these are its
// two halves, for the dialog's record.
#pragma once

#include "app/forms/main_dialogs.h"

namespace pixmora {

// The record as the dialog opens: the settings, each image format's line
// with the state of its associations, the languages found at start-up.
TPrefsValues CurrentPrefsValues();
// The format's line state from the associations of its extensions: 0 none,
// 1 all, 2 some.
int AssociationState(const std::string& extensions);
// The folder as the settings keep it: "/" added unless it ends in one
// ("\" counts too); empty stays empty.
std::string FolderWithSeparator(const std::string& folder);

}  // namespace pixmora
