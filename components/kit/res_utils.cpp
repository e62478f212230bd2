/*
 * Turns module resources into bitmaps, icons and cursors, fills screen cursor slots and opens
 * shared libraries. Icons and cursors share one path: the raw resource data is found, decoded to
 * an image with a hot spot, then wrapped. The bitmap and icon makers answer a failed load with
 * null, while DefineCursor raises. Objects returned as plain pointers belong to the caller.
 */
#include "components/kit/res_utils.h"

#include <cerrno>

#include <dlfcn.h>

#include <QPixmap>

#include "components/kit/win_utils.h"
#include "platform/exceptions.h"
#include "platform/module.h"
#include "platform/screen.h"

using namespace platform;

namespace kit {

namespace {

// A missing resource and one that does not decode both give none, which lets DefineCursor go on to
// the animated form.
std::optional<QCursor> PlainCursor(HINSTANCE Module, const TResID& ResID) {
  const auto data = FindResourceData(Module, RT_CURSOR, ResID);
  if (!data) return std::nullopt;
  const auto icon = IconFromResourceData(*data);
  if (!icon) return std::nullopt;
  return QCursor(QPixmap::fromImage(icon->Image), icon->HotSpot.x(), icon->HotSpot.y());
}

}  // namespace

QString ResStr(const QString& S) { return S; }

void ResourceNotFound(const TResID& ResID) {
  throw EResNotFound(ResStr(QStringLiteral("Resource %1 not found")).arg(ResID.Text()));
}

// The unique_ptr frees the bitmap when loading raises; release hands it to the caller only after a
// successful load.
TBitmap* MakeModuleBitmap(HINSTANCE Module, const TResID& ResID) {
  auto bitmap = std::make_unique<TBitmap>();
  try {
    if (Module == 0) return nullptr;
    bitmap->LoadFromResourceName(Module, ResID.IsNumber() ? ResID.Text() : ResID.Name);
  } catch (const Exception&) {
    return nullptr;
  }
  return bitmap.release();
}

TBitmap* MakeBitmap(const TResID& ResID) { return MakeModuleBitmap(HInstance, ResID); }
TBitmap* MakeBitmapID(int Number) { return MakeModuleBitmap(HInstance, TResID(Number)); }

TIcon* MakeModuleIcon(HINSTANCE Module, const TResID& ResID) {
  const auto data = FindResourceData(Module, RT_ICON, ResID);
  const auto icon = data ? IconFromResourceData(*data) : std::nullopt;
  if (!icon) return nullptr;
  auto out = std::make_unique<TIcon>();
  out->SetImage(icon->Image);
  return out.release();
}

TIcon* MakeIcon(const TResID& ResID) { return MakeModuleIcon(HInstance, ResID); }
TIcon* MakeIconID(int Number) { return MakeModuleIcon(HInstance, TResID(Number)); }

std::optional<QCursor> LoadAniCursor(HINSTANCE Module, const TResID& ResID) {
  const auto data = FindResourceData(Module, RT_ANICURSOR, ResID);
  if (!data) return std::nullopt;
  const QByteArray frame = FirstAniFrame(*data);
  const auto icon = frame.isEmpty() ? std::nullopt : IconFromResourceData(frame);
  if (!icon) return std::nullopt;
  return QCursor(QPixmap::fromImage(icon->Image), icon->HotSpot.x(), icon->HotSpot.y());
}

// The cursor is loaded before the search for a slot, so a missing resource leaves the screen's
// table untouched. If slots 100 and 101 are taken, the result is 102.
TCursor DefineCursor(HINSTANCE Module, const TResID& ResID) {
  std::optional<QCursor> cursor = PlainCursor(Module, ResID);
  if (!cursor) cursor = LoadAniCursor(Module, ResID);
  if (!cursor) ResourceNotFound(ResID);
  for (TCursor slot = 100; slot <= 32767; ++slot) {
    if (!Screen()->IsDefaultCursor(slot)) continue;
    Screen()->SetCursors(slot, *cursor);
    return slot;
  }
  throw EOutOfResources(ResStr(QStringLiteral("Out of system resources")));
}

// A resource that does not load leaves its slot as it was and raises nothing.
void InitKitCursors() {
  if (auto hand = PlainCursor(HInstance, TResID("KIT_HANDCUR"))) Screen()->SetCursors(crHand, *hand);
  if (auto drag = PlainCursor(HInstance, TResID("KIT_DRAGCUR"))) Screen()->SetCursors(crDragHand, *drag);
}

void* LoadDLL(const QString& Name) {
  // Cleared so that an older error is not reported as this one's; if opening fails without setting
  // errno, ENOENT stands in.
  errno = 0;
  TModule module;
  if (!module.Open(Name.toLocal8Bit().toStdString())) RaiseWin32Error(errno != 0 ? errno : ENOENT);
  // Release gives up the handle without closing it, so the caller must dlclose it, as
  // RegisterServer does.
  return module.Release();
}

bool RegisterServer(const QString& Name) {
  void* handle = LoadDLL(Name);
  dlclose(handle);
  return false;
}

void FreeUnusedOle() {}

}  // namespace kit
