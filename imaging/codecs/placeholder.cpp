/*
 * Answers every stream test with 0 and turns each load or save into EInvalidImage before the
 * buffer or stream is touched.
 */
#include "imaging/codecs/placeholder.h"

#include "imaging/base/exception.h"

namespace rasteron {

int PlaceholderFile::TestStream(TInputStream*, GFXFileDesc*) { return 0; }

bool PlaceholderFile::LoadStream(Buffer&, TInputStream*, int, GFXtra32*, GFXFileDesc*) {
  throw EInvalidImage("100");
}

bool PlaceholderFile::SaveStream(Buffer&, TOutputStream*, GFXSaveParams*, GFXtra32*) {
  throw EInvalidImage("100");
}

}  // namespace rasteron
