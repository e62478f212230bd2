// The Photoshop-compatible filters found so far, in the order of their menu
// items' Tags, and the plug-in files a scan could not load.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace filters {

// One filter: key (the plug-in file's path, "#", the entry point's name)
// and the name its menu item shows.
struct AdobePlugInDesc {
  std::string key, name;
};

// The list; an entry's index is the Tag of its menu item. Scans append.
extern std::vector<AdobePlugInDesc> AdobeFilters;
// Starts the list anew (start-up, and before a scan of another folder).
void NewAdobeFilterList();
// Appends a filter; returns its index.
int AppendAdobeFilter(const std::string& key, const std::string& name);
// The entry's key or name; empty for an index with no entry.
std::string AdobeFilterKey(int index);
std::string AdobeFilterName(int index);

// The base names of the plug-in files the last scan could not load; null
// until the first scan.
extern std::unique_ptr<std::vector<std::string>> AdobeFailedFiles;

// A plug-in file's name without its folder and extension.
std::string PlugInBaseName(const std::string& path);

}  // namespace filters
