// The kit's resource helpers: bitmaps, icons and cursors from a module's
// resources, the screen cursor slots, libraries, and the texts the kit
// raises (ResStr). InitKitCursors registers the kit's two cursors.
#pragma once

#include <optional>

#include <QCursor>

#include "platform/bitmaps.h"
#include "platform/resources.h"

namespace kit {

// The kit's cursors, registered by InitKitCursors.
constexpr platform::TCursor crHand = 14000;
constexpr platform::TCursor crDragHand = 14001;

// Registers "KIT_HANDCUR" as cursor 14000 and "KIT_DRAGCUR" as 14001; the
// kit's start-up, run once the application object exists.
void InitKitCursors();

// Every message the kit raises passes through here.
QString ResStr(const QString& S);

// Raises EResNotFound "Resource %s not found".
[[noreturn]] void ResourceNotFound(const platform::TResID& ResID);

// A new bitmap from a module's bitmap resource; null when it does not load
// (with no module: the system's bitmaps, of which there are none here).
platform::TBitmap* MakeModuleBitmap(platform::HINSTANCE Module, const platform::TResID& ResID);
platform::TBitmap* MakeBitmap(const platform::TResID& ResID);
platform::TBitmap* MakeBitmapID(int Number);
platform::TIcon* MakeModuleIcon(platform::HINSTANCE Module, const platform::TResID& ResID);
platform::TIcon* MakeIcon(const platform::TResID& ResID);
platform::TIcon* MakeIconID(int Number);

// The first frame of an animated cursor resource, read in memory; none when
// the module has no such resource or it does not read.
std::optional<QCursor> LoadAniCursor(platform::HINSTANCE Module, const platform::TResID& ResID);
// Loads a cursor (plain, else animated) into the first screen slot from 100
// up that still holds the default cursor and returns the slot. EResNotFound
// for no cursor, EOutOfResources "Out of system resources" for no slot.
platform::TCursor DefineCursor(platform::HINSTANCE Module, const platform::TResID& ResID);

// A shared library by dlopen; EWin32Error with errno's code when it fails.
void* LoadDLL(const QString& Name);
// COM servers do not exist here: false, after loading and freeing the
// library (EWin32Error when it does not load).
bool RegisterServer(const QString& Name);
// No OLE automation library to free: does nothing.
void FreeUnusedOle();

}  // namespace kit
