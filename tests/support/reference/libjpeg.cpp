/*
 * Runs libjpeg on memory buffers to decode, to encode and to fetch quantization tables. Each
 * operation installs an ErrorManager, creates its codec object and sets a jump point; a fatal
 * error inside libjpeg then lands there, where the object is destroyed and failure returned.
 * Parameters are set between reading the header or the defaults and starting the codec, because
 * libjpeg fixes them at the start.
 */
#include "tests/support/reference/libjpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>  // after <cstdio>: it needs FILE and size_t

namespace reference {

namespace {

// libjpeg reports errors by calling error_exit, which must not return: it
// jumps back to the setjmp of the call in progress. What that call changes
// after its setjmp lives behind references or on the heap, never in locals.
struct ErrorManager {
  // Must stay the first member: libjpeg knows just this part, and OnError casts its address back
  // to the whole struct.
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr c) {
  auto* e = reinterpret_cast<ErrorManager*>(c->err);
  // The text is formatted before the jump, while the codec object still holds the error's code and
  // parameters.
  c->err->format_message(c, e->message);
  std::longjmp(e->jump, 1);
}

// Warnings are counted in num_warnings; nothing is printed.
void Quiet(j_common_ptr, int) {}

void Install(ErrorManager& err, jpeg_error_mgr** slot) {
  *slot = jpeg_std_error(&err.pub);
  // The overrides follow jpeg_std_error, which fills in all the handlers and would replace them.
  err.pub.error_exit = OnError;
  err.pub.emit_message = Quiet;
  err.message[0] = 0;
}

}  // namespace

bool LibjpegDecode(const uint8_t* data, size_t size, LibjpegImage& image, const LibjpegDecodeOptions& options) {
  jpeg_decompress_struct c;
  ErrorManager err;
  Install(err, &c.err);
  jpeg_create_decompress(&c);
  if (setjmp(err.jump)) {
    image.ok = false;
    image.error = err.message;
    jpeg_destroy_decompress(&c);
    return false;
  }
  image.ok = false;
  image.error.clear();
  // Data cut short need not fail: libjpeg's memory source supplies an end marker and counts a
  // warning, so a decode can succeed with warnings above zero.
  jpeg_mem_src(&c, data, static_cast<unsigned long>(size));
  jpeg_read_header(&c, TRUE);
  image.progressive = c.progressive_mode;
  c.dct_method = JDCT_ISLOW;
  // Chroma samples are simply repeated instead of interpolated, and block smoothing is off, so
  // coefficients missing from a progressive file are not estimated.
  c.do_fancy_upsampling = FALSE;
  c.do_block_smoothing = FALSE;
  c.out_color_space = options.bgrx ? JCS_EXT_BGRX : c.num_components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  // Must be set before starting. Buffered mode separates reading scans from producing output,
  // which lets the loop below count them.
  c.buffered_image = options.count_scans;
  jpeg_start_decompress(&c);
  image.scans = 1;  // starting has read the first scan's header
  image.width = static_cast<int>(c.output_width);
  image.height = static_cast<int>(c.output_height);
  image.components = c.output_components;
  const size_t row = static_cast<size_t>(image.width) * image.components;
  image.samples.resize(row * image.height);
  if (options.count_scans) {
    // Each further scan header adds one: a file with three scans reports two more here and then
    // the end of the image, giving 3.
    for (;;) {
      int r;
      do r = jpeg_consume_input(&c);
      while (r != JPEG_SUSPENDED && r != JPEG_REACHED_EOI && r != JPEG_REACHED_SOS);
      if (r == JPEG_REACHED_EOI || r == JPEG_SUSPENDED) break;
      ++image.scans;
    }
    // Output starts from the last scan read, so the pixels include the refinements of all the
    // scans consumed.
    jpeg_start_output(&c, c.input_scan_number);
  }
  while (c.output_scanline < c.output_height) {
    // Derived from output_scanline anew each time, since the read call advances it.
    JSAMPROW out = image.samples.data() + c.output_scanline * row;
    jpeg_read_scanlines(&c, &out, 1);
  }
  if (options.count_scans) jpeg_finish_output(&c);
  image.warnings = c.err->num_warnings;
  jpeg_finish_decompress(&c);
  jpeg_destroy_decompress(&c);
  image.ok = true;
  return true;
}

// Scans are counted here, and a failure shows in the image's ok and error.
LibjpegImage LibjpegDecode(const std::vector<uint8_t>& data) {
  LibjpegImage image;
  LibjpegDecodeOptions options;
  options.count_scans = true;
  LibjpegDecode(data.data(), data.size(), image, options);
  return image;
}

std::vector<uint8_t> LibjpegEncode(const uint8_t* samples, int width, int height, size_t stride, JpegSamples layout,
                                   const LibjpegEncodeOptions& options) {
  jpeg_compress_struct c;
  ErrorManager err;
  Install(err, &c.err);
  jpeg_create_compress(&c);
  // Where libjpeg puts the file; written through pointers only, so memory
  // holds their values when an error jumps back.
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&c);
    std::free(mem);
    return {};
  }
  jpeg_mem_dest(&c, &mem, &size);
  c.image_width = static_cast<JDIMENSION>(width);
  c.image_height = static_cast<JDIMENSION>(height);
  // The enum's value doubles as the number of bytes per pixel.
  c.input_components = static_cast<int>(layout);
  c.in_color_space = layout == JpegSamples::kGrey  ? JCS_GRAYSCALE
                     : layout == JpegSamples::kRgb ? JCS_RGB
                                                   : JCS_EXT_BGRX;
  // Needs in_color_space, from which it picks the file's colour space. It resets the other
  // parameters, so the options come after it.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, options.quality, TRUE);
  c.dct_method = JDCT_ISLOW;
  if (options.full_chroma)
    for (int i = 0; i < c.num_components; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
  if (options.progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    // stride is the distance in bytes between rows, so rows may carry padding.
    JSAMPROW row = const_cast<uint8_t*>(samples + c.next_scanline * stride);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  // size is final only after jpeg_finish_compress has flushed the output. Destroying the codec
  // does not free mem, so the bytes are copied and mem is freed separately.
  std::vector<uint8_t> out(mem, mem + size);
  jpeg_destroy_compress(&c);
  std::free(mem);
  return out;
}

// No image is compressed: setting defaults and quality already fills the tables.
bool LibjpegQuantTables(int quality, unsigned out[2][64]) {
  jpeg_compress_struct c;
  ErrorManager err;
  Install(err, &c.err);
  jpeg_create_compress(&c);
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&c);
    return false;
  }
  c.in_color_space = JCS_RGB;
  c.input_components = 3;
  jpeg_set_defaults(&c);
  // TRUE limits the entries to 255, as baseline JPEG requires.
  jpeg_set_quality(&c, quality, TRUE);
  for (int t = 0; t < 2; ++t)
    for (int i = 0; i < 64; ++i) out[t][i] = c.quant_tbl_ptrs[t]->quantval[i];
  jpeg_destroy_compress(&c);
  return true;
}

}  // namespace reference
