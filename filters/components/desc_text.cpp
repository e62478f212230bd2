/*
 * Looks up a key in the description text and turns the version found there into the test for a
 * component.
 */
#include "filters/components/desc_text.h"

#include <charconv>
#include <cmath>

namespace filters {

std::string DescValue(const std::string& desc, const std::string& key) {
  const std::size_t at = desc.find(key + "=");
  if (at == std::string::npos) return {};
  const std::size_t begin = at + key.size() + 1;
  const std::size_t end = desc.find('\r', begin);
  return desc.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

float DescVersion(const std::string& desc) {
  const std::string text = DescValue(desc, "Ver");
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole value must be the number: "2.5" passes, while "2.5b" or an empty text gives 0, which
  // IsComponentDesc then turns down.
  if (error != std::errc() || end != text.data() + text.size()) return 0;
  // "inf", "nan" and numbers beyond a float are no version.
  if (!std::isfinite(float(value))) return 0;
  return float(value);
}

bool IsComponentDesc(const std::string& desc) { return DescVersion(desc) >= 2; }

}  // namespace filters
