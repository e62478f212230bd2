// The image-format registry and its file front end.
//
// Every format is one object of a class derived from GFXFile, appended to one
// list when the library loads. The static front end finds a file's format (by
// extension, then by content), loads a file into a Buffer, and saves a Buffer
// with save parameters that it completes, checks and, for palette depths, turns
// into an index image. Codecs implement TestStream, LoadStream and SaveStream.
//
// Contract of the three operations:
// - TestStream reads from the start of the file and puts the stream back where
//   it found it. It returns 0 (not this format), 1 (this format, loadable) or
//   -1 (this format, a variant it cannot load). With desc non-null and a
//   non-zero result it sets every field of desc but palette (desc->Clear()
//   first), images 0 for -1; it may fill desc->palette when that is non-null.
//   A short read counts as "not this format".
// - LoadStream reads from the start of the file; PrepareTarget allocates or
//   clears the target and gives the part of the image the target may receive
//   (its clip rectangle); the image's top-left pixel goes to the target's
//   (0, 0). Fills desc and xtra when non-null, calls Progress after each row
//   and returns false as soon as it answers false. Undecodable data raises
//   EInvalidImage("100") through Refuse (imaging/detail/refuse.h), whose
//   reason says what was wrong; data that ends early raises EReadError, with
//   a reason where the codec knows where it ended. The top byte of each pixel
//   is 0 unless the format stores it.
// - SaveStream writes the whole file from buf's clip rectangle with completed
//   parameters. For palette depths (grey false, bits 1..8) buf is an index
//   image (one byte per pixel, rows from IndexRow), params->palette holds
//   params->colors entries and zeros after them. It calls Progress after each
//   row and returns false when stopped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "imaging/base/export.h"
#include "imaging/base/safefile.h"
#include "imaging/base/stream.h"
#include "imaging/buffer.h"
#include "imaging/gfxtra.h"

namespace rasteron {

class GFXFile;

// What a test or a load reports about a file.
struct GFXFileDesc {
  int width = 0, height = 0;
  bool color = false;    // the image has colour
  bool indexed = false;  // palette indices (neither colour nor indexed: grey)
  uint8_t bits = 0;      // bits per pixel of the file
  uint8_t sample_bits = 0;
  int images = 0;  // 0: of the format but not loadable
  GFXFile* format = nullptr;
  bool interlaced = false;
  bool transparent = false;
  unsigned char* palette = nullptr;  // the caller's 768 bytes, or null

  // Clears every field but the palette pointer.
  void Clear() {
    unsigned char* keep = palette;
    *this = GFXFileDesc{};
    palette = keep;
  }
};

// Save options; all zero means the format's defaults.
struct RASTERON_API GFXSaveParams {
  int8_t bits = 0;  // 0: highest depth; negative: smallest palette depth that holds the palette
  bool grey = false;
  uint8_t quality = 0;  // 1..100; 0: 75 for lossy formats, else 100
  bool interlaced = false;
  int16_t colors = 0;  // 0: as many as the depth allows; > 0: at most; < 0: -colors given entries
  bool dither = false;
  bool transparent = false;          // GFXtra32::back_color is the transparent colour
  GFXFile* format = nullptr;         // null: by the file name's extension
  unsigned char* palette = nullptr;  // R, G, B; null: computed
  Buffer* work = nullptr;            // scratch the palette computation may use

  // The parameters that write a loaded file back alike, for desc.format.
  GFXSaveParams& operator=(const GFXFileDesc& desc);
};

class RASTERON_API GFXFile {
public:
  // The stream a codec reads: a file opened for reading, or any stream a
  // caller hands in (its data must start at position 0).
  class RASTERON_API TInputStream : public TStream {
  public:
    // Raises EFOpenError when the file cannot be opened.
    explicit TInputStream(const std::string& name);
    TInputStream(TStream& source, const std::string& name);
    ~TInputStream() override;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override;

    // The file name, for codecs that open the file by name themselves.
    const std::string& Name() const { return name_; }

  private:
    std::string name_;
    std::unique_ptr<TStream> own_;
    TStream* source_;
  };

  // The stream a codec writes: a new file that replaces the named one only
  // when the save succeeds, or any stream a caller hands in.
  class RASTERON_API TOutputStream : public TStream {
  public:
    // Raises EFCreateError when the file cannot be created.
    explicit TOutputStream(const std::string& name);
    TOutputStream(TStream& target, const std::string& name);
    ~TOutputStream() override;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override;
    void SetSize(int64_t size) override;

    // The final file name (codecs may choose a variant by it).
    const std::string& Name() const { return name_; }
    // A file: puts the data under its name (flushed to the disk first unless
    // `sync` is false, see TSafeFileStream). A stopped or failed save drops it.
    void Commit(bool sync = true);
    void Discard();

  private:
    std::string name_;
    std::unique_ptr<TSafeFileStream> file_;
    TStream* target_;
  };

  GFXFile* next = nullptr;
  std::string description;    // shown in file dialogs
  std::string extensions;     // ';'-separated upper-case patterns; the first names saved files
  uint32_t color_depths = 0;  // bit n - 1: writes n bits per pixel in colour
  uint8_t grey_depths = 0;    // bit n - 1: writes n-bit grey
  bool interlace = false;     // writes interlaced or progressive files
  int8_t lossy = 0;           // > 0: quality applies
  GFXSaveParams params;       // defaults, then the completed parameters of the last save

  // Appends the format to the list; a format that writes gets completed defaults.
  GFXFile(const char* description, const char* extensions, uint32_t color_depths, uint8_t grey_depths, bool interlace,
          int8_t lossy);
  // Takes the format out of the list.
  virtual ~GFXFile();
  GFXFile(const GFXFile&) = delete;
  GFXFile& operator=(const GFXFile&) = delete;

  virtual int TestStream(TInputStream* stream, GFXFileDesc* desc) = 0;
  virtual bool LoadStream(Buffer& buf, TInputStream* stream, int image, GFXtra32* xtra, GFXFileDesc* desc) = 0;
  // Writes nothing and reports success; formats without a writer keep it.
  virtual bool SaveStream(Buffer& buf, TOutputStream* stream, GFXSaveParams* params, GFXtra32* xtra);
  // Whether a buffer without pixels may be saved (the front end refuses it otherwise).
  virtual bool SavesEmpty() const { return false; }
  // Whether the format stores an empty image that loads as a buffer without pixels.
  virtual bool LoadsEmpty() const { return false; }

  // ---- front end ----
  static GFXFile* Formats();
  // The first format whose test accepts the stream, or null; stored in desc->format.
  static GFXFile* GetFormat(TInputStream* stream, GFXFileDesc* desc);
  // The format named by the file name's extension, or null.
  static GFXFile* GetDefaultFormat(const std::string& name);
  static bool Test(const std::string& name, GFXFileDesc* desc);
  static bool Load(Buffer& buf, const std::string& name, GFXtra32* xtra, int image, GFXFileDesc* desc);
  static bool Save(Buffer& buf, const std::string& name, GFXtra32* xtra, GFXSaveParams* params);
  // The hooks belong to the thread that sets them: a load or save on another
  // thread reports to none, so a caller's progress display is only ever
  // driven from the caller's own thread.
  static void SetProgFunc(void (*start)(), bool (*step)(int), void (*end)());

  static thread_local void (*PrStart)();
  static thread_local bool (*PrStep)(int percent);  // false asks the running load or save to stop
  static thread_local void (*PrEnd)();

  // ---- for the codecs ----
  // Readies the target for an image of width x height: allocates it when it
  // holds no pixels (EOutOfMemory when that fails; EInvalidImage "100" for a
  // size below 1) and clears the image area to 0. Returns the image pixels
  // the reader may store, in image coordinates (empty when none).
  static Rect PrepareTarget(Buffer& buf, int width, int height);
  // Reports done / total to PrStep; false when it asks to stop.
  static bool Progress(int64_t done, int64_t total);
  // Row y of an index image handed to SaveStream.
  static unsigned char* IndexRow(Buffer& buf, int y) {
    return reinterpret_cast<unsigned char*>(buf.PixelAt(buf.clip.left, y));
  }

  // Save-parameter completion (defaults for zero fields) and check; the check
  // raises EInvalidImage "100" for parameters this format cannot write.
  void CompleteParams(GFXSaveParams& p) const;
  void CheckParams(const GFXSaveParams& p) const;
  bool WritesColorDepth(int bits) const { return bits >= 1 && bits <= 32 && (color_depths >> (bits - 1)) & 1; }
  bool WritesGreyDepth(int bits) const { return bits >= 1 && bits <= 8 && (grey_depths >> (bits - 1)) & 1; }
};

}  // namespace rasteron
