// The run of a filter that works as a temporary tool (the custom filter, the
// Formula Filter): its rows one after another with progress in the active
// image window, the message queue pumped after every row so that the
// dialog's Stop (the Preview button, Esc or Enter) reaches the run, which
// ends when the stop flag is cleared.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace pixmora {
class UDBuffer;
}

namespace filters {

// The tool's start on the active image: the unchanged copy of it (pixels,
// flag bytes and selection state) in workCopy. False, with the last tool
// selected again, when there is no image or no memory for the copy (said in
// a message).
bool TakeWorkCopy(pixmora::UDBuffer& workCopy);

// textKey: the message key of the operation shown when it ends. row(y)
// filters row y and returns the progress position to show after it.
// running() asks, after the messages of each row, whether the run may go on
// (the dialog's Running flag; the dialog may have gone with the tool). True
// when every row from first to last was done, false when it was stopped.
bool RunFilterRows(const std::string& textKey, int progressMax, int first, int last,
                   const std::function<int(int y)>& row, const std::function<bool()>& running);

// Whether a pixel of the unchanged copy is filtered: without a selection
// every one is; with one, those with flag bits set.
inline bool FilteredPixel(bool hasSelection, std::uint32_t source) { return !hasSelection || (source >> 24) != 0; }

}  // namespace filters
