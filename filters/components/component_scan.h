// The component scan: the folder "Comps" beside the program and every
// folder below it, read once per run through the main window's tree
// scanner, filling the component table, the Image menu's component items
// and the components' palette glyphs. Also the items' click and the help
// file of the running component.
#pragma once

#include <string>

namespace platform {
class TComponent;
}

namespace filters {

class TComponentModule;

// Only while "UsePXC" is on. Every skipped file goes to CompSkipped.
void ScanComponents();

// The tree scanner's events during the scan.
void CompDirFound(platform::TComponent* Sender);
void CompFileFound(platform::TComponent* Sender);

// Loads the file into module and takes its description into CompDescText
// and its path into the next entry; false (module's Reason says why) when
// it is no component.
bool GetCompDescription(const std::string& path, TComponentModule& module);

// A component item's click: its Tag names the component, which the
// component tool runs.
void CompMenuClick(platform::TComponent* Sender);

// The application's help file becomes that of the component of table entry
// index, read like the program's (a folder of pages beside the program).
void SetCompHelpFile(int index);

// The component's item lies in the Image menu itself (not in a folder).
bool ItemInImageMenu(int index);
// The effect browser of the folder that holds the component; a component
// in no folder has none.
void BrowseComponentFolder(int index);

}  // namespace filters
