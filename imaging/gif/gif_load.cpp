// The GIF reader: frame k of a file, composed over the frames before it.
//
// Frame 0 first fills the screen with the background colour (its palette's
// entry at the screen's background index). A frame before the wanted one is
// drawn unless its disposal method takes it away again: 2 fills its rectangle
// with the background colour instead, 3 leaves the screen as it was. Pixels
// of a frame's transparent index leave the screen alone, except when frame 0
// itself is wanted: then the transparent colour shows and the description
// says the file is transparent.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "imaging/base/exception.h"
#include "imaging/base/streambuf.h"
#include "imaging/colconv.h"
#include "imaging/detail/refuse.h"
#include "imaging/gif/gif.h"
#include "imaging/gif/gif_lzw.h"

namespace rasteron {

namespace {

// Reads a colour table of 2^(size + 1) entries into pixels.
void ReadTable(StreamBuf& in, unsigned size, unsigned* table) {
  const int entries = 2 << (size & 7);
  unsigned char rgb[768];
  try {
    in.Read(rgb, entries * 3);
  } catch (EReadError& e) {
    AddReason(e, "file ends in a colour table");
    throw;
  }
  BGR24RGB32s(rgb, table, entries);
}

Rect Overlap(const Rect& a, const Rect& b) {
  const Rect r(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom));
  return r.Empty() ? EmptyRect : r;
}

}  // namespace

bool GIFFile::LoadStream(Buffer& buf, TInputStream* stream, int image, GFXtra32* xtra, GFXFileDesc* desc) {
  StreamBuf in(stream, 1 << 15);
  unsigned char hd[13];
  try {
    in.Read(hd, 13);
  } catch (EReadError& e) {
    AddReason(e, "file ends in the header");
    throw;
  }
  if (std::memcmp(hd, "GIF", 3) != 0) Refuse("no GIF signature");
  if (image < 0) Refuse("frame %d", image);
  const int screen_w = static_cast<int>(gif::Get16(hd + 6));
  const int screen_h = static_cast<int>(gif::Get16(hd + 8));
  const unsigned background = hd[11];
  // Entries a table does not set stay black.
  unsigned global[256] = {};
  if (hd[10] & 0x80) ReadTable(in, hd[10], global);

  // What may be stored: the screen inside the target's clip rectangle.
  const Rect keep = PrepareTarget(buf, screen_w, screen_h);
  const int64_t size = PrStep ? stream->Size() : 0;
  auto progress = [&]() { return Progress(stream->Position() - (in.count - in.pos), size); };

  auto dec = std::make_unique<LZWDecoder>(in);
  std::vector<unsigned char> row;
  unsigned local[256];
  // Where the data ended, for the reason of an early end.
  int frame = 0, frame_row = -1;
  try {
    for (;; ++frame) {
      frame_row = -1;
      // The graphic control extension applies to the next image only.
      unsigned control = 0, transparent_index = 0;
      for (;;) {
        const int b = in.Get();
        if (b == 0x2C) break;
        // The trailer too: the file has no frame `image`.
        if (b == 0x3B) Refuse("frame %d of %d", image, frame);
        if (b != 0x21) Refuse("block type 0x%02X", b);
        const int label = in.Get();
        int len = in.Get();
        if (label == 0xF9 && len == 4) {
          unsigned char gce[4];
          in.Read(gce, 4);
          control = gce[0];
          transparent_index = gce[3];
          len = in.Get();  // the terminator, unless more sub-blocks follow
        }
        gif::SkipBlocks(in, len);
      }
      unsigned char id[9];
      in.Read(id, 9);
      const int left = static_cast<int>(gif::Get16(id)), top = static_cast<int>(gif::Get16(id + 2));
      const int width = static_cast<int>(gif::Get16(id + 4)), height = static_cast<int>(gif::Get16(id + 6));
      const bool interlaced = id[8] & 0x40;
      const unsigned* palette = global;
      if (id[8] & 0x80) {
        std::fill_n(local, 256, 0u);
        ReadTable(in, id[8], local);
        palette = local;
      }
      const unsigned back = palette[background];
      if (frame == 0) {
        buf.Box(Rect(0, 0, screen_w - 1, screen_h - 1), back);
        if (xtra) xtra->back_color = back;
      }

      const bool wanted = frame == image;
      const Rect area = Overlap(Rect(left, top, left + width - 1, top + height - 1), keep);
      bool drawn = true;
      if (!wanted) {
        const int disposal = control >> 2 & 7;
        if (disposal == 2) {
          buf.Box(area, back);
          drawn = false;
        } else if (disposal == 3) {
          drawn = false;
        }
      }
      int transparent = -1;
      if (control & 1) {
        if (wanted && desc) desc->transparent = true;
        if (image != 0) transparent = static_cast<int>(transparent_index);
      }

      // A minimum code size below the table's bits is valid (tools write the
      // bits the frame's indices need); 1 and above 11 are not (Start refuses them).
      dec->Start(in.Get());
      if (wanted && desc) {
        desc->interlaced = interlaced;
        if (desc->palette)
          for (int i = 0; i < 256; ++i) {
            desc->palette[3 * i] = static_cast<unsigned char>(palette[i] >> 16);
            desc->palette[3 * i + 1] = static_cast<unsigned char>(palette[i] >> 8);
            desc->palette[3 * i + 2] = static_cast<unsigned char>(palette[i]);
          }
      }

      if (drawn && !area.Empty()) row.resize(static_cast<size_t>(width));
      const int passes = interlaced ? 4 : 1;
      for (int p = 0; p < passes; ++p) {
        const int first = interlaced ? gif::kPasses[p][0] : 0;
        const int step = interlaced ? gif::kPasses[p][1] : 1;
        for (int y = first; y < height; y += step) {
          frame_row = y;
          const int ty = top + y;
          if (!drawn || ty < area.top || ty > area.bottom) {
            dec->Read(nullptr, width);
          } else {
            dec->Read(row.data(), width);
            const unsigned char* src = row.data() + (area.left - left);
            unsigned* dst = buf.PixelAt(area.left, ty);
            const int n = area.right - area.left + 1;
            if (transparent < 0) {
              for (int x = 0; x < n; ++x) dst[x] = palette[src[x]];
            } else {
              for (int x = 0; x < n; ++x)
                if (src[x] != transparent) dst[x] = palette[src[x]];
            }
          }
          if (PrStep && !progress()) return false;
        }
      }
      if (wanted) return true;
      dec->Finish();
    }
  } catch (EReadError& e) {
    if (frame_row < 0) AddReason(e, "file ends in frame %d", frame);
    else AddReason(e, "file ends in row %d of frame %d", frame_row, frame);
    throw;
  }
}

}  // namespace rasteron
