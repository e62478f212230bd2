/*
 * Resolves a font request to a sized face and turns characters into one-bit glyphs that are
 * measured or painted into a pixel block. SelectFont looks for a cached strike and otherwise has
 * MakeStrike ask fontconfig for candidates, open them with FreeType and pass them to SetUpStrike
 * for their metrics. Measuring and drawing both go through GetGlyph, which renders a glyph on
 * first use and keeps it in the strike. A font must be selected first: until then extents are
 * zero, width queries return false and drawing does nothing. Strikes may share one face, so a
 * strike's own size has to be activated before FreeType works on it.
 */
#include "imaging/text/fontdc.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "imaging/base/exception.h"
#include "imaging/text/utf8.h"

namespace rasteron {

namespace {

// Shear of synthetic oblique text, as a 16.16 tangent (about 12 degrees).
constexpr FT_Fixed kObliqueShear = 0x0366A;
// Largest em size handled; beyond it one glyph would need many megabytes.
constexpr int kMaxPpem = 8192;
// Strikes (face, size, synthesis) and glyphs per strike kept before the cache
// starts again.
constexpr size_t kMaxStrikes = 64;
constexpr size_t kMaxGlyphs = 4096;

// The sign is taken out before dividing, so halves round outward on both sides: MulDiv(-5, 1, 2)
// gives -((5 + 1) / 2) = -3. c must not be 0, and a result beyond int is clamped.
int MulDiv(int64_t a, int64_t b, int64_t c) {  // a * b / c, rounded half away from 0
  const int64_t p = a * b;
  const int64_t q = (p < 0) == (c < 0) ? (std::llabs(p) + std::llabs(c) / 2) / std::llabs(c)
                                       : -((std::llabs(p) + std::llabs(c) / 2) / std::llabs(c));
  return static_cast<int>(std::clamp<int64_t>(q, INT32_MIN, INT32_MAX));
}

// The language whose letters a character set stands for, so the match
// prefers faces that cover it.
const char* CharsetLanguage(int charset) {
  switch (charset) {
    case 128: return "ja";
    case 129: return "ko";
    case 134: return "zh-cn";
    case 136: return "zh-tw";
    case 161: return "el";
    case 162: return "tr";
    case 163: return "vi";
    case 177: return "he";
    case 178: return "ar";
    case 186: return "lt";
    case 204: return "ru";
    case 222: return "th";
    case 238: return "pl";
    // With null, MakeStrike puts no language into the pattern.
    default: return nullptr;
  }
}

// A width of 0 means there is no bitmap to draw; the advance can still be positive, as for a
// space.
struct Glyph {
  int advance = 0;        // whole pixels
  int left = 0, top = 0;  // bitmap origin from the pen position, top above the baseline
  int width = 0, rows = 0;
  std::vector<uint8_t> bits;  // rows of (width + 7) / 8 bytes, leftmost pixel in the top bit
};

// The size is not released by a destructor: whoever drops a strike while its face stays open must
// call FT_Done_Size.
struct Strike {
  FT_Face face = nullptr;
  FT_Size size = nullptr;
  FontFace info;
  int bold_px = 0;  // synthetic bold: extra width of every glyph
  // Line tops count rows down from the top of the cell, not from the baseline.
  int ul_top = 0, ul_thick = 1, st_top = 0, st_thick = 1;
  // Keyed by glyph index, so characters that map to the same glyph share one entry.
  std::unordered_map<FT_UInt, Glyph> glyphs;
};

}  // namespace

struct FontDC::Impl {
  FT_Library lib = nullptr;
  FcConfig* config = nullptr;
  // Faces stay open until the Impl is destroyed, because strikes hold plain pointers to them.
  std::map<std::pair<std::string, int>, FT_Face> faces;  // (file, index)
  std::map<std::string, std::unique_ptr<Strike>> strikes;
  // Points at an object owned by strikes, so clearing that map must be followed by a new
  // assignment.
  Strike* current = nullptr;
  unsigned style = 0;  // of the selected font: underline and strike-out

  // FT_Done_Face also frees the sizes made on that face, so clearing the strikes only drops
  // pointers. The library must go after its faces. The null checks serve a constructor that failed
  // halfway.
  ~Impl() {
    strikes.clear();  // sizes go with their faces
    for (auto& f : faces) FT_Done_Face(f.second);
    if (lib) FT_Done_FreeType(lib);
    if (config) FcConfigDestroy(config);
  }

  // Returns null for a file that will not open or a face with neither outlines nor fixed sizes.
  // Failures are not remembered, so the next request tries the file again.
  FT_Face OpenFace(const std::string& file, int index) {
    const auto key = std::make_pair(file, index);
    if (auto it = faces.find(key); it != faces.end()) return it->second;
    FT_Face face = nullptr;
    if (FT_New_Face(lib, file.c_str(), index, &face)) return nullptr;
    if (!FT_IS_SCALABLE(face) && face->num_fixed_sizes <= 0) {
      FT_Done_Face(face);
      return nullptr;
    }
    faces.emplace(key, face);
    return face;
  }

  std::unique_ptr<Strike> MakeStrike(const TFont& font);
  void SetUpStrike(Strike& s, int height, bool bold, bool italic, int weight, int slant);
  const Glyph& GetGlyph(Strike& s, char32_t ch);
};

// Returns null when none of the first 32 candidates yields a usable strike.
std::unique_ptr<Strike> FontDC::Impl::MakeStrike(const TFont& font) {
  const bool bold = font.Style & fsBold, italic = font.Style & fsItalic;
  const int height = font.GetHeight();
  // For the match only: bitmap faces are chosen by pixel size.
  const double pixel_size = height < 0   ? std::min<double>(-static_cast<double>(height), kMaxPpem)
                            : height > 0 ? std::min(height, kMaxPpem)
                                         : 16;

  FcPattern* pat = FcPatternCreate();
  if (!pat) return nullptr;
  if (!font.Name.empty()) FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(font.Name.c_str()));
  FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddDouble(pat, FC_PIXEL_SIZE, pixel_size);
  if (const char* lang = CharsetLanguage(font.Charset))
    FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>(lang));
  // Both substitutions must run before the sort, which expects a pattern completed by the
  // configuration's rules and the defaults.
  FcConfigSubstitute(config, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  // FcFalse keeps candidates that add no new characters, leaving more fallbacks for the loop
  // below.
  FcFontSet* set = FcFontSort(config, pat, FcFalse, nullptr, &result);
  FcPatternDestroy(pat);
  if (!set) return nullptr;

  std::unique_ptr<Strike> s;
  // The best match first; a file that will not load gives way to the next.
  for (int i = 0; i < set->nfont && i < 32 && !s; ++i) {
    FcPattern* m = set->fonts[i];
    FcChar8* file = nullptr;
    // These values stand when the pattern lacks the property, so such a face counts as regular and
    // upright and may get synthetic styles.
    int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    if (FcPatternGetString(m, FC_FILE, 0, &file) != FcResultMatch) continue;
    FcPatternGetInteger(m, FC_INDEX, 0, &index);
    FcPatternGetInteger(m, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(m, FC_SLANT, 0, &slant);
    FT_Face face = OpenFace(reinterpret_cast<const char*>(file), index);
    if (!face) continue;
    auto strike = std::make_unique<Strike>();
    strike->face = face;
    // A separate size object lets several strikes of different heights share one open face.
    if (FT_New_Size(face, &strike->size)) continue;
    FcChar8* family = nullptr;
    if (FcPatternGetString(m, FC_FAMILY, 0, &family) == FcResultMatch)
      strike->info.family = reinterpret_cast<const char*>(family);
    strike->info.file = reinterpret_cast<const char*>(file);
    // FreeType's size-setting calls change the face's active size, so the new one must be active
    // before SetUpStrike.
    FT_Activate_Size(strike->size);
    SetUpStrike(*strike, height, bold, italic, weight, slant);
    // A ppem still at 0 tells that SetUpStrike gave up; the next candidate is then tried.
    if (strike->info.ppem > 0) s = std::move(strike);
    else FT_Done_Size(strike->size);
  }
  FcFontSetDestroy(set);
  return s;
}

// A negative height asks for an em size, a positive one for a cell height (ascent plus descent),
// and 0 means 16 pixels. Returning early leaves info.ppem at 0, which makes MakeStrike reject the
// face.
void FontDC::Impl::SetUpStrike(Strike& s, int height, bool bold, bool italic, int weight, int slant) {
  FT_Face face = s.face;
  FontFace& info = s.info;
  info.scalable = FT_IS_SCALABLE(face);
  if (info.scalable) {
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const int upem = face->units_per_EM ? face->units_per_EM : 2048;
    // desc is positive below the baseline, while FreeType's descender is normally negative there.
    int asc = face->ascender, desc = -face->descender;
    // FreeType marks a missing OS/2 table with version 0xFFFF.
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0)
      asc = os2->usWinAscent, desc = os2->usWinDescent;
    if (asc + desc <= 0) asc = upem * 4 / 5, desc = upem / 5;
    // With 1000 units per em, asc 1000 and desc 250, height 20 gives 20 * 1000 / 1250 = 16 ppem,
    // while height -20 gives 20 ppem.
    int ppem = height < 0   ? static_cast<int>(std::min<int64_t>(-static_cast<int64_t>(height), kMaxPpem))
               : height > 0 ? MulDiv(height, upem, asc + desc)
                            : 16;
    ppem = std::clamp(ppem, 1, kMaxPpem);
    if (FT_Set_Pixel_Sizes(face, 0, ppem)) return;
    info.ppem = ppem;
    // Ascent and descent round separately, so the cell can miss the requested height: asc 900,
    // desc 250 and height 20 give 17 ppem, then 15 + 4 = 19 rows.
    info.ascent = MulDiv(asc, ppem, upem);
    info.descent = MulDiv(desc, ppem, upem);
    s.ul_thick = std::max(1, MulDiv(face->underline_thickness, ppem, upem));
    // The font's position is the middle of the line and negative below the baseline, so
    // subtracting it moves down: ascent 16 and a scaled position of -2 give row 18.
    const int ul_center = info.ascent - MulDiv(face->underline_position, ppem, upem);
    s.ul_top = ul_center - s.ul_thick / 2;
    if (os2 && os2->version != 0xFFFF && os2->yStrikeoutSize > 0) {
      s.st_thick = std::max(1, MulDiv(os2->yStrikeoutSize, ppem, upem));
      // The OS/2 position is the top edge of the stroke, so no half thickness is taken off here.
      s.st_top = info.ascent - MulDiv(os2->yStrikeoutPosition, ppem, upem);
    } else {
      s.st_thick = s.ul_thick;
      s.st_top = info.ascent - std::max(1, MulDiv(ppem, 3, 10));
    }
  } else {
    // A bitmap face: the strike nearest to the height asked for.
    const int want = height < 0   ? static_cast<int>(std::min<int64_t>(-static_cast<int64_t>(height), kMaxPpem))
                     : height > 0 ? height
                                  : 16;
    // OpenFace guarantees at least one size when there are no outlines. On a tie the lower index
    // stays.
    int best = 0;
    for (int i = 1; i < face->num_fixed_sizes; ++i)
      if (std::abs(face->available_sizes[i].height - want) < std::abs(face->available_sizes[best].height - want))
        best = i;
    if (FT_Select_Size(face, best)) return;
    const FT_Size_Metrics& m = face->size->metrics;
    info.ppem = std::max(1, static_cast<int>((m.y_ppem)));
    // Metrics are in 1/64 pixel; adding 32 rounds to the nearest whole pixel, so 736 (11.5)
    // becomes 12.
    info.ascent = static_cast<int>((m.ascender + 32) >> 6);
    info.descent = static_cast<int>((-m.descender + 32) >> 6);
    if (info.ascent + info.descent <= 0) info.ascent = face->available_sizes[best].height, info.descent = 0;
    s.ul_thick = 1;
    s.ul_top = info.ascent + 1;
    s.st_thick = 1;
    s.st_top = info.ascent - std::max(1, info.ascent / 3);
  }
  // The inner max below keeps the clamp's upper bound at 0 or more when a line is thicker than the
  // cell.
  const int cell = info.ascent + info.descent;
  // Both lines stay inside the cell, where the text box will hold them.
  s.ul_top = std::clamp(s.ul_top, 0, std::max(0, cell - s.ul_thick));
  s.st_top = std::clamp(s.st_top, 0, std::max(0, cell - s.st_thick));
  info.synthetic_bold = NeedsSyntheticBold(bold, weight);
  // The shear works on outlines, so bitmap faces stay upright.
  info.synthetic_oblique = info.scalable && NeedsSyntheticOblique(italic, slant);
  // One extra pixel below 36 ppem, two from 36 (48 / 24), three from 60.
  if (info.synthetic_bold) s.bold_px = std::max(1, (info.ppem + 12) / 24);
}

// The reference holds only until a later call clears the full glyph map, so use it before asking
// for another glyph. A glyph that fails to load or render stays cached empty with advance 0 and is
// not retried.
const Glyph& FontDC::Impl::GetGlyph(Strike& s, char32_t ch) {
  FT_Face face = s.face;
  // A character the face lacks gets index 0, the face's missing-glyph shape.
  const FT_UInt gid = FT_Get_Char_Index(face, ch);
  if (auto it = s.glyphs.find(gid); it != s.glyphs.end()) return it->second;
  if (s.glyphs.size() >= kMaxGlyphs) s.glyphs.clear();
  Glyph& g = s.glyphs[gid];
  // Another strike of the same face may have left its size active, and the glyph would then load
  // at the wrong size.
  FT_Activate_Size(s.size);
  const FontFace& info = s.info;
  if (FT_Load_Glyph(face, gid, info.scalable ? FT_LOAD_TARGET_MONO : FT_LOAD_DEFAULT)) return g;
  FT_GlyphSlot slot = face->glyph;
  int extra = 0;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    if (info.synthetic_bold) {
      // Grows to the right only (the left bearing stays), like the advance.
      FT_Outline_EmboldenXY(&slot->outline, s.bold_px * 64, 0);
      extra = s.bold_px;
    }
    if (info.synthetic_oblique) {
      // Each point moves right by about 0.21 of its height above the baseline, so 10 pixels up
      // shifts about 2. The baseline and the advance do not change.
      FT_Matrix shear{0x10000, kObliqueShear, 0, 0x10000};
      FT_Outline_Transform(&slot->outline, &shear);
    }
    // Rendering turns the slot's format into a bitmap, which the common code below relies on.
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO)) return g;
  } else if (slot->format == FT_GLYPH_FORMAT_BITMAP && info.synthetic_bold) {
    // The strength 64 is one pixel, whatever bold_px holds. The slot must own its bitmap before it
    // is altered; if either step fails, the advance is not widened.
    if (!FT_GlyphSlot_Own_Bitmap(slot) && !FT_Bitmap_Embolden(lib, &slot->bitmap, 64, 0)) extra = 1;
  }
  // Set before the bitmap check, so blank glyphs still move the pen.
  g.advance = static_cast<int>((slot->advance.x + 32) >> 6) + extra;
  const FT_Bitmap& bm = slot->bitmap;
  if (slot->format != FT_GLYPH_FORMAT_BITMAP || !bm.buffer || !bm.width || !bm.rows) return g;
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  g.width = static_cast<int>(bm.width);
  g.rows = static_cast<int>(bm.rows);
  const int pitch = (g.width + 7) / 8;
  g.bits.assign(static_cast<size_t>(pitch) * g.rows, 0);
  for (int y = 0; y < g.rows; ++y) {
    // Source rows are bm.pitch bytes apart, which can differ from the tightly packed pitch of the
    // copy.
    const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
    uint8_t* dst = g.bits.data() + static_cast<size_t>(y) * pitch;
    for (int x = 0; x < g.width; ++x) {
      bool on;
      // Grey and colour pixels are cut to on or off at half coverage; colour bitmaps are judged by
      // their alpha byte.
      switch (bm.pixel_mode) {
        case FT_PIXEL_MODE_MONO: on = src[x >> 3] & (0x80 >> (x & 7)); break;
        case FT_PIXEL_MODE_GRAY: on = src[x] >= 128; break;
        case FT_PIXEL_MODE_BGRA: on = src[4 * x + 3] >= 128; break;
        default: on = false;
      }
      // Column 10 lands in byte 1 under mask 0x80 >> 2 = 0x20.
      if (on) dst[x >> 3] |= 0x80 >> (x & 7);
    }
  }
  return g;
}

FontDC::FontDC() : impl_(std::make_unique<Impl>()) {
  if (FT_Init_FreeType(&impl_->lib)) {
    // Null keeps the Impl destructor from releasing a library that never started.
    impl_->lib = nullptr;
    throw Exception(kNoDeviceContext);
  }
  impl_->config = FcInitLoadConfigAndFonts();
  // The exception destroys impl_, which shuts down the FreeType library already started.
  if (!impl_->config) throw Exception(kNoDeviceContext);
}

// Defined here because destroying impl_ needs the complete Impl, which the header only declares.
FontDC::~FontDC() = default;

void FontDC::SelectFont(const TFont& font) {
  std::string key = font.Name;
  // The zero byte keeps name and height apart; without it "A" at 12 and "A1" at 2 would both start
  // with "A12".
  key += '\0';
  // Underline and strike-out stay out of the key: they are drawn as boxes and need no strike of
  // their own.
  key += std::to_string(font.GetHeight()) + ':' + std::to_string(font.Style & (fsBold | fsItalic)) + ':' +
         std::to_string(font.Charset);
  impl_->style = font.Style;
  if (auto it = impl_->strikes.find(key); it != impl_->strikes.end()) {
    impl_->current = it->second.get();
    return;
  }
  // Built before any eviction, so a failure leaves the cache and the current strike intact.
  auto strike = impl_->MakeStrike(font);
  if (!strike) throw Exception(kNoDeviceContext);
  if (impl_->strikes.size() >= kMaxStrikes) {
    // Sizes are released by hand because their faces stay open. The new strike is not in the map
    // yet and survives the clearing.
    for (auto& s : impl_->strikes) FT_Done_Size(s.second->size);
    impl_->strikes.clear();
  }
  // Taken before the move; the strike itself stays at the same address when the map takes
  // ownership.
  impl_->current = strike.get();
  impl_->strikes.emplace(std::move(key), std::move(strike));
}

const FontFace& FontDC::Face() const {
  // Stands in, with ppem 0, while no font is selected.
  static const FontFace none;
  return impl_->current ? impl_->current->info : none;
}

Pair<int> FontDC::GetTextExtentPoint(const std::string& text) {
  Strike* s = impl_->current;
  if (!s) return {0, 0};
  int64_t cx = 0;
  // Summed in 64 bits, then clamped to 0..INT32_MAX; an empty text still has the cell's height.
  for (char32_t ch : detail::DecodeUtf8(text)) cx += impl_->GetGlyph(*s, ch).advance;
  return {static_cast<int>(std::clamp<int64_t>(cx, 0, INT32_MAX)), s->info.ascent + s->info.descent};
}

bool FontDC::GetCharABCWidths(char32_t ch, ABC& abc) {
  Strike* s = impl_->current;
  if (!s || !s->info.scalable) return false;
  const Glyph& g = impl_->GetGlyph(*s, ch);
  // The three widths always add up to the advance: left -1, width 10 and advance 8 give -1, 10,
  // -1. A blank glyph puts its whole advance into C.
  abc.abcA = g.width ? g.left : 0;
  abc.abcB = static_cast<unsigned>(g.width);
  abc.abcC = g.advance - abc.abcA - g.width;
  return true;
}

bool FontDC::GetCharABCWidthsFloat(char32_t ch, ABCFloat& abc) {
  Strike* s = impl_->current;
  // Unlike the integer form, this one accepts bitmap faces.
  if (!s) return false;
  const Glyph& g = impl_->GetGlyph(*s, ch);
  const int a = g.width ? g.left : 0;
  abc.abcfA = static_cast<float>(a);
  abc.abcfB = static_cast<float>(g.width);
  abc.abcfC = static_cast<float>(g.advance - a - g.width);
  return true;
}

void FontDC::TextOut(Buffer& target, int x, int y, const std::string& text, unsigned rgb) {
  Strike* s = impl_->current;
  if (!s) return;
  rgb &= 0xFFFFFF;
  const Rect& clip = target.clip;
  // Layout runs even when nothing can be drawn, since the pen's final position sets the length of
  // the lines.
  const bool drawable = target.pixels && !clip.Empty();
  const int64_t baseline = int64_t{y} + s->info.ascent;
  int64_t pen = x;
  for (char32_t ch : detail::DecodeUtf8(text)) {
    const Glyph& g = impl_->GetGlyph(*s, ch);
    if (drawable && g.width) {
      const int64_t gx = pen + g.left, gy = baseline - g.top;
      // Visible glyph columns are [c0, c1); the clip's right edge is inclusive, hence the + 1. A
      // glyph 6 wide at gx 8 under clip columns 10 to 12 gives 2 and 5, so columns 2 to 4 are
      // drawn. Rows work the same way.
      const int64_t c0 = std::max<int64_t>(0, clip.left - gx),
                    c1 = std::min<int64_t>(g.width, int64_t{clip.right} - gx + 1);
      const int64_t r0 = std::max<int64_t>(0, clip.top - gy),
                    r1 = std::min<int64_t>(g.rows, int64_t{clip.bottom} - gy + 1);
      // Must match the row size GetGlyph packs with.
      const int pitch = (g.width + 7) / 8;
      for (int64_t r = r0; r < r1; ++r) {
        const uint8_t* bits = g.bits.data() + r * pitch;
        // The pointer starts at column c0, so the loop indexes it with c - c0.
        unsigned* row = target.PixelAt(static_cast<int>(gx + c0), static_cast<int>(gy + r));
        for (int64_t c = c0; c < c1; ++c)
          if (bits[c >> 3] & (0x80 >> (c & 7))) row[c - c0] = rgb;
      }
    }
    pen += g.advance;
  }
  // Last column covered by the advances, inclusive; a text without positive total advance gets no
  // lines.
  const int64_t right = pen - 1;
  if (right < x) return;
  const int r = static_cast<int>(std::min<int64_t>(right, INT32_MAX));
  auto line = [&](int top, int thick) {
    const int64_t t = int64_t{y} + top;
    // Rows outside int are skipped, because the narrowing cast below would change them.
    if (t > INT32_MAX || t < INT32_MIN) return;
    target.Box(Rect(x, static_cast<int>(t), r, static_cast<int>(std::min<int64_t>(t + thick - 1, INT32_MAX))), rgb);
  };
  if (impl_->style & fsUnderline) line(s->ul_top, s->ul_thick);
  if (impl_->style & fsStrikeOut) line(s->st_top, s->st_thick);
}

// Demibold and heavier faces already count as bold.
bool FontDC::NeedsSyntheticBold(bool bold, int fc_weight) { return bold && fc_weight < FC_WEIGHT_DEMIBOLD; }

// Fontconfig ranks oblique above italic, so an oblique face is not slanted again.
bool FontDC::NeedsSyntheticOblique(bool italic, int fc_slant) { return italic && fc_slant < FC_SLANT_ITALIC; }

}  // namespace rasteron
