/*
 * Walks the library's linked list of formats in its own order to build the dialogs' filter text
 * and to find a format by extension or by position. Formats whose color_depths is 0 cannot be
 * written, so the save side passes over them without counting them. BuildFormatFilter,
 * FindSaveFormat and WritableFormat must skip alike, or a save dialog's filter index would name
 * another format.
 */
#include "app/commands/format_list.h"

#include <algorithm>
#include <cctype>

#include "app/services/lang.h"

namespace pixmora {

namespace {

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

// The folder part of a path, ending in "/"; empty when it has none.
std::size_t FolderLength(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

}  // namespace

int BuildFormatFilter(std::string& filter, bool saveList) {
  filter.clear();
  std::string all, pat;
  int k = 1;
  for (rasteron::GFXFile* f = rasteron::GFXFile::Formats(); f; f = f->next) {
    if (saveList && f->color_depths == 0) continue;
    const std::string e = Lower(f->extensions);
    std::string x = e;
    std::replace(x.begin(), x.end(), ';', ',');
    filter += f->description + " (" + x + ")|" + e + "|";
    all += x + ",";
    pat += e + ";";
    ++k;
  }
  if (!all.empty()) all.pop_back();
  if (!pat.empty()) pat.pop_back();
  if (!saveList) filter += LangText("All") + " (" + all + ")|" + pat + "|";
  return k;
}

rasteron::GFXFile* FindSaveFormat(const std::string& name, int* k) {
  // With the folder cut off, a dot in a folder's name, as in "a.b/pic", is not taken for the start
  // of an extension.
  const std::string file = name.substr(FolderLength(name));
  const std::size_t dot = file.rfind('.');
  int n = 0;
  if (dot != std::string::npos) {
    const std::string ext = Lower(file.substr(dot));
    for (rasteron::GFXFile* f = rasteron::GFXFile::Formats(); f; f = f->next) {
      if (f->color_depths == 0) continue;
      ++n;
      const std::string list = Lower(f->extensions);
      const std::size_t at = list.find(ext);
      if (at == std::string::npos) continue;
      const std::size_t end = at + ext.size();
      // The match must end where a pattern ends: ".jp" is found in "*.jpg" but stops before the
      // "g", so it is refused.
      if (end == list.size() || list[end] == ';') {
        if (k) *k = n;
        return f;
      }
    }
  }
  if (k) *k = 0;
  return nullptr;
}

rasteron::GFXFile* WritableFormat(int k) {
  int n = 0;
  for (rasteron::GFXFile* f = rasteron::GFXFile::Formats(); f; f = f->next)
    if (f->color_depths != 0 && ++n == k) return f;
  return nullptr;
}

std::string FirstExtension(const rasteron::GFXFile& format) {
  const std::string first = format.extensions.substr(0, format.extensions.find(';'));
  return first.size() > 2 ? first.substr(2) : std::string();
}

}  // namespace pixmora
