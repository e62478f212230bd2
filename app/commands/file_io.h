// The loader and the saver every way of opening or writing an image goes
// through: the library's failures turned into the program's result codes and
// messages, the recovery after a failed load, the backup of the old file, and
// the file-type lists of the open and save dialogs.
#pragma once

#include <functional>
#include <string>

#include "app/commands/backup.h"
#include "app/commands/format_list.h"
#include "imaging/gfxfile.h"

namespace pixmora {

class UDBuffer;

// Results of LoadImageFile.
enum TLoadResult {
  lrLoaded = 0,
  lrPartial = 1,      // invalid data after part of the image was read
  lrNoFormat = 2,     // no format reads it (or not this variant)
  lrReadError = 3,    // the file ended early
  lrOtherError = 4,   // could not be opened, no memory, ...
  lrBrushTooBig = 5,  // no memory for the printed copy of a brush
  lrStopped = 6,      // the progress hook asked to stop
};

// Results of SaveImageFile.
enum TSaveResult {
  srWritten = 0,
  srRefused = 1,     // the format cannot write these parameters
  srStopped = 2,     // nothing written
  srWriteError = 3,  // not created or not written, or no backup could be made
};

// Loads image `image` of the file into target, or into a new image window
// when target is null. Quiet (previews, the reload after saving) shows no
// message, skips the recovery after a failure, the recent files and the
// emptying of the undo lists.
int LoadImageFile(UDBuffer* target, const std::string& name, int image, bool quiet);

// The first picture named at the start, when it is a JPEG (whose reader
// takes nothing from the settings), decodes on a thread of its own while
// the windows are made; the first LoadImageFile of it takes its pixels. The
// thread shows no progress: the loader's hooks are the setting thread's own.
// A second call for the same name finds it begun; for another name, the
// first one's is dropped.
void BeginStartupDecode(const std::string& name);
void FinishStartupDecode();
// Waits for it and lets go of what no load took.
void EndStartupDecode();

// Writes buffer after the backup of the old file; quiet makes no backup,
// shows nothing and records nothing. A failed save leaves the old file as it
// was. Exceptions other than the library's refusal and stream errors pass.
int SaveImageFile(const std::string& name, UDBuffer& buffer, rasteron::GFXSaveParams& params, bool quiet);
// SaveImageFile of a copy (the desktop's pictures): the backup and the
// messages, but the buffer keeps its name and changes, and neither the
// recent files nor the save panel's recent folders take the file.
int SaveImageCopy(const std::string& name, UDBuffer& buffer, rasteron::GFXSaveParams& params);

// The full path of a name (relative names from the current folder), in the
// case given.
std::string FullFileName(const std::string& name);
// The folder of a path, ending in "/"; empty when it has none.
std::string FolderOf(const std::string& path);

// What the open panel's preview decoded: the file and image it holds, so that
// only a load of that same file and image adopts it.
extern std::string OpenPreviewPath;
extern int OpenPreviewNumber;
// The extra data (hot spot, colours) decoded with the preview.
extern rasteron::GFXtra32 OpenPreviewExtra;

// Where a loaded file or a saved image goes into the recent-file list; the
// list installs it. Entries keep the path's case.
extern std::function<void(const std::string& entry)> AddRecentFile;

}  // namespace pixmora
