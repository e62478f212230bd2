/*
 * Throws the silent abort and reads exception texts as UTF-8.
 */
#include "platform/exceptions.h"

namespace platform {

void Abort() { throw EAbort("Operation aborted"); }

QString ExceptionMessage(const std::exception& e) { return QString::fromUtf8(e.what()); }

}  // namespace platform
