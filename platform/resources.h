// Module resources: bitmaps, icons and cursors that the class library loads
// by module and name. The program's module is HInstance, whose resources are
// the program's Qt resources under ":/module/" (bitmap/NAME.bmp,
// cursor/NAME.cur, icon/NAME.ico, anicursor/NAME.ani, names in upper case, a
// number as its decimal text). Other modules (plug-ins) add lookups of
// their own; a plug-in file's packed resources are one (AddResourceFile). Icons and cursors are read by rasteron's icon
// reader.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>

#include "platform/resource_table.h"

namespace platform {

using HINSTANCE = std::uintptr_t;
// The program's own module; 0 is no module (the system's resources).
constexpr HINSTANCE HInstance = 1;

// A resource identifier: a name, or a number below 65536.
struct TResID {
  TResID(const QString& name) : Name(name) {}
  TResID(const char* name) : Name(QString::fromUtf8(name)) {}
  TResID(int id) : Id(id) {}
  QString Name;
  int Id = -1;
  bool IsNumber() const { return Id >= 0; }
  // The name, or the number in decimal (as messages show it).
  QString Text() const { return IsNumber() ? QString::number(Id) : Name; }
};

// Gives a resource's bytes, or nothing when the module has no such resource.
using TResourceLookup = std::function<std::optional<QByteArray>(HINSTANCE Module, int Type, const TResID& Id)>;
// Lookups are asked newest first, then the program's Qt resources.
void AddResourceLookup(TResourceLookup Lookup);

// Serves the resources packed into a plug-in's file (resource_table.h),
// read now, so they outlive the loaded module: returns the module value
// that finds them, or 0 with the reason when the file has no usable table.
HINSTANCE AddResourceFile(const std::string& path, std::string& reason);

std::optional<QByteArray> FindResourceData(HINSTANCE Module, int Type, const TResID& Id);

// A bitmap resource (a BMP file's bytes); null when it does not read.
QImage BitmapFromResourceData(const QByteArray& Data);

// An icon or cursor (an ICO or CUR file's bytes): the image the icon reader
// draws, see-through where the mask says, and a cursor's hot spot.
struct TIconImage {
  QImage Image;
  QPoint HotSpot;
};
std::optional<TIconImage> IconFromResourceData(const QByteArray& Data);

// The first frame of an animated cursor (a RIFF "ACON" file's bytes) as a
// cursor file's bytes; empty when there is none.
QByteArray FirstAniFrame(const QByteArray& Ani);

}  // namespace platform
