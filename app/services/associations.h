// File-type associations. The records live in the classes root of the
// settings store: an extension's default value names the class "Pixmora"
// while it is ours, and the class it had before is kept under the key
// "Pixmora" by the extension's name. Each change is mirrored into the
// desktop's defaults (mime_defaults.h).
#pragma once

#include <string>

namespace pixmora {

constexpr const char* AssociationClass = "Pixmora";

// Takes the first mask off a ";"-separated list of "*.ext" masks and returns
// it without its first character (".ext"); empty when the list is empty.
std::string ExtractExtension(std::string& list);

// ext with its dot; compared and stored in lower case.
bool IsAssociated(const std::string& ext);
// A store failure ends each of these silently.
void AssociateExtension(const std::string& ext);
void UnassociateExtension(const std::string& ext);

}  // namespace pixmora
