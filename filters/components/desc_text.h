// A component's description text: "Key=value" lines ended by carriage
// returns, and its version. Without Qt.
#pragma once

#include <string>

namespace filters {

// The value of "Key=" in a description: from the key's first occurrence
// (with its "=", case-sensitive) to the next carriage return; empty when
// absent. key is given without the "=".
std::string DescValue(const std::string& desc, const std::string& key);
// The "Ver=" value as a number; 0 when absent, not a number, or not a
// finite float ("inf", "nan", 1e39).
float DescVersion(const std::string& desc);
// A description of a component: its version is at least 2.
bool IsComponentDesc(const std::string& desc);

}  // namespace filters
