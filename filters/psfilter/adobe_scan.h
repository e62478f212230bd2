// The scan for Photoshop-compatible filter plug-ins ("*.8bf" under
// "AdobeLoc") and the Image menu's "&Adobe" submenu that offers what it
// finds, grouped by category. Files met before come from "adobe.cch" in
// the settings folder; only new or changed ones are read.
#pragma once

#include <memory>
#include <string>

#include <QPointer>

#include "filters/psfilter/adobe_cache.h"
#include "platform/menus.h"

namespace filters {

// The "&Adobe" item of the Image menu; null until a scan adds a filter.
extern QPointer<platform::TMenuItem> AdobeMenu;
// Set before a scan walks the folder; the first filter it adds makes AdobeMenu.
extern bool AdobeMenuNeeded;
// The cache while a scan runs.
extern std::unique_ptr<CacheFiles> AdobeCache;

// Only while "UseAdobe" is on: walks "AdobeLoc" with its sub-folders through
// the main window's TreeScanner and adds each filter found. An empty
// "AdobeLoc" scans nothing (the scanner would take the current folder).
void ScanAdobePlugIns();
// The scanner's OnFileFound during a scan.
void AdobeFileFound(platform::TComponent* Sender);
// Records one filter: its menu item (which runs it), its
// cache record and its entry in AdobeFilters. Returns 0 to go on.
int AddAdobeFilter(const std::string& key, const std::string& category, const std::string& name);
// Takes the "&Adobe" item out of the Image menu and frees it.
void RemoveAdobeMenuItem();

// Where the cache lives: the settings folder, which the user may write.
std::string AdobeCachePath();

}  // namespace filters
