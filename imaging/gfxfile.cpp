/*
 * Keeps the linked list of image formats, picks the one that fits a file and runs its loader. Each
 * format links itself in when constructed; Load and Test try the format the file extension names
 * first, then ask the whole list in order. Tests start at position 0 and leave the stream there,
 * so they can follow one another on one stream. The stream classes wrap either a file they open or
 * a stream the caller owns, and the progress hooks bracket a load from start to end.
 */
#include "imaging/gfxfile.h"

#include <algorithm>

#include "imaging/base/exception.h"
#include "imaging/base/strings.h"
#include "imaging/detail/formats.h"
#include "imaging/detail/refuse.h"
#include "imaging/detail/target_rows.h"

namespace rasteron {

// Each thread has its own three hooks, null at first, so a load on another thread reports nothing
// until SetProgFunc is called there.
thread_local void (*GFXFile::PrStart)() = nullptr;
thread_local bool (*GFXFile::PrStep)(int) = nullptr;
thread_local void (*GFXFile::PrEnd)() = nullptr;

namespace {

// Null before any constructor runs, so a format that is a static object can link itself in at any
// time.
GFXFile* g_first = nullptr;

// Runs one format's test from the start of the stream and puts the stream back
// there; a test that reads past the end means "not this format".
int TestOne(GFXFile* f, GFXFile::TInputStream* stream, GFXFileDesc* desc) {
  int r = 0;
  stream->SetPosition(0);
  try {
    r = f->TestStream(stream, desc);
  } catch (const EReadError&) {
    // Only a read error counts as "no"; any other exception leaves through the caller.
    r = 0;
  }
  stream->SetPosition(0);
  return r;
}

// Calls PrEnd when a load or save that called PrStart ends, however it ends.
struct EndGuard {
  // The hook is read when the guard goes, not when it is made. A destructor is noexcept by
  // default, so a PrEnd that throws ends the program.
  ~EndGuard() {
    if (GFXFile::PrEnd) GFXFile::PrEnd();
  }
};

}  // namespace

// ---- streams --------------------------------------------------------------------

GFXFile::TInputStream::TInputStream(const std::string& name)
    : name_(name), own_(std::make_unique<TFileStream>(name, fmOpenRead)), source_(own_.get()) {}

// The source is not owned and must outlive this object.
GFXFile::TInputStream::TInputStream(TStream& source, const std::string& name) : name_(name), source_(&source) {}

GFXFile::TInputStream::~TInputStream() = default;

int64_t GFXFile::TInputStream::Read(void* buffer, int64_t count) { return source_->Read(buffer, count); }
int64_t GFXFile::TInputStream::Write(const void*, int64_t) { return 0; }
int64_t GFXFile::TInputStream::Seek(int64_t offset, TSeekOrigin origin) { return source_->Seek(offset, origin); }
int64_t GFXFile::TInputStream::Size() { return source_->Size(); }

GFXFile::TOutputStream::TOutputStream(const std::string& name)
    : name_(name), file_(std::make_unique<TSafeFileStream>(name)), target_(file_.get()) {}

GFXFile::TOutputStream::TOutputStream(TStream& target, const std::string& name) : name_(name), target_(&target) {}

GFXFile::TOutputStream::~TOutputStream() = default;

int64_t GFXFile::TOutputStream::Read(void* buffer, int64_t count) { return target_->Read(buffer, count); }
int64_t GFXFile::TOutputStream::Write(const void* buffer, int64_t count) { return target_->Write(buffer, count); }
int64_t GFXFile::TOutputStream::Seek(int64_t offset, TSeekOrigin origin) { return target_->Seek(offset, origin); }
int64_t GFXFile::TOutputStream::Size() { return target_->Size(); }
void GFXFile::TOutputStream::SetSize(int64_t size) { target_->SetSize(size); }

void GFXFile::TOutputStream::Commit(bool sync) {
  // Does nothing for a caller's stream; only the file opened by name is committed or discarded
  // here.
  if (file_) file_->Commit(sync);
}

void GFXFile::TOutputStream::Discard() {
  if (file_) file_->Discard();
}

// ---- the list -------------------------------------------------------------------

GFXFile::GFXFile(const char* description_, const char* extensions_, uint32_t color_depths_, uint8_t grey_depths_,
                 bool interlace_, int8_t lossy_)
    : description(description_),
      extensions(extensions_),
      color_depths(color_depths_),
      grey_depths(grey_depths_),
      interlace(interlace_),
      lossy(lossy_) {
  // Appends at the tail, so the list keeps the order of construction. That order matters:
  // GetFormat takes the first format that accepts the stream.
  GFXFile** link = &g_first;
  while (*link) link = &(*link)->next;
  *link = this;
  if (color_depths || grey_depths) CompleteParams(params);
}

GFXFile::~GFXFile() {
  // Walking the links rather than the objects lets the first entry be removed like any other.
  for (GFXFile** link = &g_first; *link; link = &(*link)->next) {
    if (*link == this) {
      *link = next;
      break;
    }
  }
}

bool GFXFile::SaveStream(Buffer&, TOutputStream*, GFXSaveParams*, GFXtra32*) { return true; }

GFXFile* GFXFile::Formats() {
  RegisterFormats();
  return g_first;
}

void GFXFile::SetProgFunc(void (*start)(), bool (*step)(int), void (*end)()) {
  PrStart = start;
  PrStep = step;
  PrEnd = end;
}

// ---- finding the format ---------------------------------------------------------

GFXFile* GFXFile::GetDefaultFormat(const std::string& name) {
  // Searches backwards for the last dot and gives up at a path separator, so "pics.old/cat" has no
  // extension.
  size_t dot = std::string::npos;
  for (size_t i = name.size(); i-- > 0;) {
    const char c = name[i];
    if (c == '.') {
      dot = i;
      break;
    }
    if (c == ':' || c == '\\' || c == '/') return nullptr;
  }
  if (dot == std::string::npos) return nullptr;
  // The dot stays in: ".frm" becomes ".FRM", found at 1 in "*.FRM" and ending at 5, the end of the
  // list, which is a match.
  const std::string ext = UpperCase(std::string_view(name).substr(dot));
  for (GFXFile* f = Formats(); f; f = f->next) {
    // Only the first occurrence counts, and it must end a pattern.
    const size_t at = f->extensions.find(ext);
    if (at == std::string::npos) continue;
    const size_t end = at + ext.size();
    if (end == f->extensions.size() || f->extensions[end] == ';') return f;
  }
  return nullptr;
}

GFXFile* GFXFile::GetFormat(TInputStream* stream, GFXFileDesc* desc) {
  GFXFile* found = nullptr;
  for (GFXFile* f = Formats(); f; f = f->next) {
    // A negative result also counts as found. FRM returns -1 for an unknown version, so Load
    // reaches its LoadStream, which refuses with "version 7" rather than "no format knows the
    // file".
    if (TestOne(f, stream, desc) != 0) {
      found = f;
      break;
    }
  }
  if (desc) desc->format = found;
  return found;
}

bool GFXFile::Test(const std::string& name, GFXFileDesc* desc) {
  GFXFile* f = GetDefaultFormat(name);
  TInputStream stream(name);
  // The list is searched only when the extension names no format or that format says no.
  GFXFile* found = f && TestOne(f, &stream, desc) != 0 ? f : GetFormat(&stream, desc);
  if (desc) desc->format = found;
  return found != nullptr;
}

// ---- loading --------------------------------------------------------------------

bool GFXFile::Load(Buffer& buf, const std::string& name, GFXtra32* xtra, int image, GFXFileDesc* desc) {
  GFXFile* f = GetDefaultFormat(name);
  TInputStream stream(name);  // an open failure raises before any hook
  if (PrStart) PrStart();
  // Made after PrStart has returned; from here on a refusal or a read error also reaches PrEnd.
  EndGuard end;
  if (!f || TestOne(f, &stream, desc) == 0) {
    f = GetFormat(&stream, desc);
    if (!f) Refuse("no format knows the file");
  }
  // Loaders may seek to absolute positions, as FRM does for its rows, so the image must start at
  // 0.
  stream.SetPosition(0);
  const bool result = f->LoadStream(buf, &stream, image, xtra, desc);
  // Set after LoadStream, which may clear and refill desc.
  if (desc) desc->format = f;
  // "Loaded" means an image with pixels, unless the format stores empty images.
  if (result && !buf.pixels && !f->LoadsEmpty()) Refuse("%s load gave no pixels", f->description.c_str());
  return result;
}

// The rectangle is copied out before the temporary TargetRows goes, and with kAnyOrder its
// destructor clears nothing more.
Rect GFXFile::PrepareTarget(Buffer& buf, int width, int height) {
  // Cleared at once: the reader may store its pixels in any order.
  return TargetRows(buf, width, height, TargetRows::kAnyOrder).Keep();
}

bool GFXFile::Progress(int64_t done, int64_t total) {
  if (!PrStep) return true;
  int64_t percent = 100;
  // An unknown or zero total reports 100. Otherwise done is held within 0 to total, so 1 of 3
  // gives 33, and the 128-bit product cannot overflow.
  if (total > 0) {
    done = std::clamp<int64_t>(done, 0, total);
    percent = static_cast<int64_t>(static_cast<__int128>(done) * 100 / total);
  }
  return PrStep(static_cast<int>(percent));
}

}  // namespace rasteron
