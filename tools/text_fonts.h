// What the text dialog asks of the system about fonts and the keyboard: the
// installed families (fontconfig's), the character sets a family covers (its
// languages mapped to 204, 238, 161, 162, 186, and 0 always), and the input
// method's language. X11 may not tell the keyboard layout's language; the
// language is then unknown and the text uses character set 0.
#pragma once

#include <string>
#include <vector>

#include <QStringList>

namespace tools {

// The family names, sorted without case, each once.
QStringList SystemFontFamilies();
std::vector<int> FontFamilyCharsets(const std::string& family);
// The family fontconfig gives for a requested one (the family itself when
// installed, else its configured substitute); empty when there is none.
std::string MatchedFontFamily(const std::string& family);
// ISO 639 code of the input method's language; empty when not known.
std::string InputLanguageCode();

}  // namespace tools
