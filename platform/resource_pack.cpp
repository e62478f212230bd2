// pxrsrc-pack: writes the resource section of a plug-in (resource_table.h).
//   pxrsrc-pack OUT TYPE NAME FILE [TYPE NAME FILE ...]
// TYPE is bitmap, icon, cursor, anicursor, or a named type of four upper-case
// letters (PIPL); NAME a name, or #N for number N.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "platform/resource_table.h"

namespace {

std::uint32_t TypeCode(const std::string& type) {
  if (type == "bitmap") return platform::RT_BITMAP;
  if (type == "icon") return platform::RT_ICON;
  if (type == "cursor") return platform::RT_CURSOR;
  if (type == "anicursor") return platform::RT_ANICURSOR;
  if (type.size() == 4 && std::all_of(type.begin(), type.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) {
    const char name[5] = {type[0], type[1], type[2], type[3], 0};
    return platform::NamedResourceType(name);
  }
  throw std::invalid_argument("unknown resource type " + type);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || (argc - 2) % 3 != 0) {
    std::cerr << "usage: pxrsrc-pack OUT TYPE NAME FILE [TYPE NAME FILE ...]\n";
    return 2;
  }
  try {
    std::vector<platform::TResourceEntry> entries;
    for (int i = 2; i < argc; i += 3) {
      platform::TResourceEntry e;
      e.Type = TypeCode(argv[i]);
      const std::string name = argv[i + 1];
      if (!name.empty() && name[0] == '#') e.Number = std::uint32_t(std::stoul(name.substr(1)));
      else e.Name = name;
      std::ifstream in(argv[i + 2], std::ios::binary);
      if (!in) throw std::runtime_error(std::string("cannot open ") + argv[i + 2]);
      e.Bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      entries.push_back(std::move(e));
    }
    const std::vector<unsigned char> section = platform::BuildResourceTable(entries);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(section.data()), std::streamsize(section.size()));
    if (!out.flush()) throw std::runtime_error(std::string("cannot write ") + argv[1]);
  } catch (const std::exception& e) {
    std::cerr << "pxrsrc-pack: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
