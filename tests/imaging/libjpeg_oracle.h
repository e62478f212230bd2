// libjpeg-turbo as the tests' reference: it decodes what the writer makes and
// gives its own quantisation tables. Test-only; the library never links it.
#pragma once

#include <csetjmp>
#include <cstdio>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>  // after <cstdio>: it needs FILE and size_t

namespace oracle {

struct Decoded {
  bool ok = false;
  std::string error;
  int width = 0, height = 0, components = 0;
  bool progressive = false;
  int scans = 0;       // scans read (counted in buffered-image mode)
  long warnings = 0;   // corrupt-data warnings libjpeg noted and went past
  std::vector<uint8_t> samples;  // RGB or grey, rows packed
};

struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

inline void OnError(j_common_ptr c) {
  auto* e = reinterpret_cast<ErrorManager*>(c->err);
  c->err->format_message(c, e->message);
  std::longjmp(e->jump, 1);
}
inline void Quiet(j_common_ptr, int level) {
  (void)level;  // warnings are counted in num_warnings; nothing is printed
}

// Decodes with the accurate integer IDCT and no smoothing, walking the scans
// one by one so they can be counted.
inline Decoded Decode(const std::vector<uint8_t>& data) {
  // On the heap: what a longjmp skips over must not live in registers.
  auto holder = std::make_unique<Decoded>();
  Decoded& d = *holder;
  jpeg_decompress_struct c;
  ErrorManager err;
  c.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = OnError;
  err.pub.emit_message = Quiet;
  jpeg_create_decompress(&c);
  if (setjmp(err.jump)) {
    d.ok = false;
    d.error = err.message;
    jpeg_destroy_decompress(&c);
    return std::move(d);
  }
  jpeg_mem_src(&c, data.data(), static_cast<unsigned long>(data.size()));
  jpeg_read_header(&c, TRUE);
  d.progressive = c.progressive_mode;
  c.dct_method = JDCT_ISLOW;
  c.do_fancy_upsampling = FALSE;
  c.do_block_smoothing = FALSE;
  c.out_color_space = c.num_components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  c.buffered_image = TRUE;
  jpeg_start_decompress(&c);
  d.scans = 1;  // starting has read the first scan's header
  d.width = static_cast<int>(c.output_width);
  d.height = static_cast<int>(c.output_height);
  d.components = c.output_components;
  d.samples.assign(static_cast<size_t>(d.width) * d.height * d.components, 0);
  for (;;) {
    int r;
    do r = jpeg_consume_input(&c);
    while (r != JPEG_SUSPENDED && r != JPEG_REACHED_EOI && r != JPEG_REACHED_SOS);
    if (r == JPEG_REACHED_EOI || r == JPEG_SUSPENDED) break;
    ++d.scans;
  }
  jpeg_start_output(&c, c.input_scan_number);
  while (c.output_scanline < c.output_height) {
    JSAMPROW row = d.samples.data() + static_cast<size_t>(c.output_scanline) * d.width * d.components;
    jpeg_read_scanlines(&c, &row, 1);
  }
  jpeg_finish_output(&c);
  d.warnings = c.err->num_warnings;
  jpeg_finish_decompress(&c);
  jpeg_destroy_decompress(&c);
  d.ok = true;
  return std::move(d);
}

// libjpeg's own tables for a quality (natural order), as its encoder scales them.
inline bool QuantTables(int quality, unsigned out[2][64]) {
  jpeg_compress_struct c;
  ErrorManager err;
  c.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = OnError;
  jpeg_create_compress(&c);
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&c);
    return false;
  }
  c.in_color_space = JCS_RGB;
  c.input_components = 3;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  for (int t = 0; t < 2; ++t)
    for (int i = 0; i < 64; ++i) out[t][i] = c.quant_tbl_ptrs[t]->quantval[i];
  jpeg_destroy_compress(&c);
  return true;
}

// libjpeg's encoding of RGB or grey samples: 1x1 sampling, accurate integer
// DCT, standard tables (or optimised ones for progressive files).
inline std::vector<uint8_t> Encode(const std::vector<uint8_t>& samples, int width, int height, int components,
                                   int quality, bool progressive) {
  jpeg_compress_struct c;
  ErrorManager err;
  c.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = OnError;
  jpeg_create_compress(&c);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&c);
    free(mem);
    return {};
  }
  jpeg_mem_dest(&c, &mem, &size);
  c.image_width = static_cast<JDIMENSION>(width);
  c.image_height = static_cast<JDIMENSION>(height);
  c.input_components = components;
  c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  c.dct_method = JDCT_ISLOW;
  for (int i = 0; i < c.num_components; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
  if (progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(samples.data()) + static_cast<size_t>(c.next_scanline) * width * components;
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  std::vector<uint8_t> out(mem, mem + size);
  jpeg_destroy_compress(&c);
  free(mem);
  return out;
}

}  // namespace oracle
