/*
 * Holds the list of filters found and the names of files that failed to load; lookups by index
 * answer with an empty string when the index is out of range, negative ones included.
 */
#include "filters/psfilter/adobe_filters.h"

namespace filters {

std::vector<AdobePlugInDesc> AdobeFilters;
std::unique_ptr<std::vector<std::string>> AdobeFailedFiles;

void NewAdobeFilterList() { AdobeFilters.clear(); }

int AppendAdobeFilter(const std::string& key, const std::string& name) {
  AdobeFilters.push_back({key, name});
  return int(AdobeFilters.size()) - 1;
}

std::string AdobeFilterKey(int index) {
  return index >= 0 && index < int(AdobeFilters.size()) ? AdobeFilters[std::size_t(index)].key : std::string();
}

std::string AdobeFilterName(int index) {
  return index >= 0 && index < int(AdobeFilters.size()) ? AdobeFilters[std::size_t(index)].name : std::string();
}

std::string PlugInBaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = base.rfind('.');
  // A leading dot is no extension: ".8bf" stays whole, while "a.b.8bf" becomes "a.b".
  if (dot != std::string::npos && dot > 0) base.erase(dot);
  return base;
}

}  // namespace filters
