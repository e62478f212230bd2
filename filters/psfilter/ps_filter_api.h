/* The boundary between pixmora and the Photoshop-compatible filter plug-ins
 * it hosts (*.8bf), for 64-bit Linux: the filter record, the host's suites,
 * the colour services block, the plane and pixel-map descriptions, the
 * selectors, results and four-character codes, and the entry point. C and
 * C++ alike. Frozen: filters built against it must keep working, so fields
 * and numbers never move.
 *
 * Pointers are 8 bytes; image sizes, points and rectangles are 16-bit
 * signed; the filter's private data is pointer-sized; maxSpace is 64-bit.
 * Rectangles hold top, left, bottom, right with bottom and right one past.
 * Four-character codes are 32-bit values whose most significant byte is the
 * first character. */
#ifndef PIXMORA_PS_FILTER_API_H
#define PIXMORA_PS_FILTER_API_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
/* One name for the compile-time check in both languages, so the layout list at the end holds for a
   filter written in C as well as for a C++ host. */
#define PSF_STATIC_ASSERT(c, m) static_assert(c, m)
/* C linkage keeps the C++ compiler from mangling an exported name, so it can be looked up by its
   plain spelling. */
#define PSF_EXTERN_C extern "C"
#else
#define PSF_STATIC_ASSERT(c, m) _Static_assert(c, m)
#define PSF_EXTERN_C extern
#endif

/* Each character goes through uint8_t before it is widened, so a char with its top bit set cannot
   spread sign bits over its neighbours. '8', 'B', 'I', 'M' gives 0x3842494D, whatever the
   machine's byte order. */
#define PSF_FOURCC(a, b, c, d) \
  ((uint32_t)(uint8_t)(a) << 24 | (uint32_t)(uint8_t)(b) << 16 | (uint32_t)(uint8_t)(c) << 8 | (uint32_t)(uint8_t)(d))

/* Selectors: the entry point's first argument, sent in this order. */
enum {
  PSF_SELECTOR_PARAMETERS = 1,
  PSF_SELECTOR_PREPARE = 2,
  PSF_SELECTOR_START = 3,
  PSF_SELECTOR_CONTINUE = 4,
  PSF_SELECTOR_FINISH = 5
};

/* Results. */
enum { PSF_NO_ERROR = 0, PSF_USER_CANCELED = -128 };

/* Four-character codes. */
#define PSF_HOST_SIGNATURE PSF_FOURCC('P', 'X', '2', '0')
#define PSF_VENDOR_PHOTOSHOP PSF_FOURCC('8', 'B', 'I', 'M')
#define PSF_PROPERTY_INTERPOLATION PSF_FOURCC('i', 'n', 't', 'p')
#define PSF_PROPERTY_MODE PSF_FOURCC('m', 'o', 'd', 'e')
#define PSF_PROPERTY_CHANNEL_COUNT PSF_FOURCC('n', 'u', 'c', 'h')
#define PSF_PROPERTY_CHANNEL_NAME PSF_FOURCC('n', 'm', 'c', 'h')

/* Values of the record's fields. */
enum {
  PSF_IMAGE_MODE_RGB = 3,
  PSF_FILTER_CASE_FLAT = 1,           /* whole image, no selection */
  PSF_FILTER_CASE_FLAT_SELECTION = 2, /* a selection or a part of the image */
  PSF_SAMPLING_INTEGRAL = 1
};

/* Colour services: selectors and colour spaces (a negative space is the
 * chosen one, which reads and writes as RGB). */
enum { PSF_COLOR_CHOOSE = 0, PSF_COLOR_CONVERT = 1, PSF_COLOR_SAMPLE_POINT = 2, PSF_COLOR_SPECIAL = 3 };
/* RGB uses the first three colour components, CMYK all four and gray only the first. ColorServices
   fails on any other number that is not negative. */
enum { PSF_SPACE_RGB = 0, PSF_SPACE_CMYK = 2, PSF_SPACE_GRAY = 4 };

typedef uint8_t PSBoolean;
/* The whole part is in the upper 16 bits: 0x10000 is 1 and 0x18000 is 1.5. */
typedef int32_t PSFixed; /* 16.16 */
typedef char* PSPtr;
/* The extra level lets the memory's address change while the handle a filter holds stays the same. */
typedef char** PSHandleRef; /* dereferenced: the memory */
typedef void* PSBufferID;

/* The vertical part comes first, so the point at column 10, row 20 is initialised as {20, 10}. */
typedef struct PSPoint {
  int16_t v, h;
} PSPoint;

/* The order differs from the host's own rectangles, which take left before top; copy by field
   name, not by position. {0, 0, 2, 3} is two rows of three columns. No coordinate can exceed
   32767. */
typedef struct PSRect {
  int16_t top, left, bottom, right;
} PSRect;

typedef struct PSColor16 {
  uint16_t red, green, blue;
} PSColor16;

/* A plane of pixels for the image services: the byte of the pixel at
 * (row, column) lies at data + (row - bounds.top) * rowBytes +
 * (column - bounds.left) * colBytes. */
typedef struct PSImagePlane {
  /* Address of the pixel at (bounds.top, bounds.left), not of row 0, column 0. With bounds
     starting at row 10, column 5, rowBytes 300 and colBytes 3, pixel (12, 7) lies 2 * 300 + 2 * 3
     = 606 bytes on. */
  void* data;
  PSRect bounds;
  int32_t rowBytes;
  int32_t colBytes;
} PSImagePlane;

/* What DisplayPixels draws from: plane p of a pixel lies planeBytes * p
 * after its first byte. */
typedef struct PSPixelMap {
  /* DisplayPixels reads neither version nor imageMode; it takes the first three planes as red,
     green and blue whatever these say. */
  int32_t version;
  /* The area baseAddr covers. DisplayPixels cuts the requested rectangle to it, so these bounds
     must not promise more pixels than the memory holds. */
  PSRect bounds;
  int32_t imageMode;
  int32_t rowBytes;
  /* Distance from one pixel to the next in a row. DisplayPixels draws nothing when it is below 3;
     4 works for pixels with a spare byte. */
  int32_t colBytes;
  /* With 1, the red, green and blue bytes lie at offsets 0, 1 and 2 from the pixel's first byte. */
  int32_t planeBytes;
  /* Points at the pixel in the top left corner of bounds. When it is null, DisplayPixels draws
     nothing and still returns 0. */
  void* baseAddr;
} PSPixelMap;

/* Both request and answer: the filter fills it in, and ColorServices overwrites colorComponents
   with the result. A filter that still needs the source colour must keep its own copy. */
typedef struct PSColorServicesInfo {
  /* Checked before any other field is read; a value below 32 makes the call fail. */
  int32_t infoSize; /* at least sizeof(PSColorServicesInfo) */
  int16_t selector;
  /* Read only for PSF_COLOR_CONVERT. PSF_COLOR_CHOOSE takes the first three components as the RGB
     starting colour, whatever stands here. */
  int16_t sourceSpace;
  /* A negative value is replaced by PSF_SPACE_RGB on return, so a block used again has to be given
     its negative value again. */
  int16_t resultSpace;
  PSBoolean resultGamutInfoValid;
  uint8_t reserved0;
  /* Values are clamped to 0..255 when read. CMYK (0, 100, 0, 50) becomes RGB (205, 105, 205). Gray
     is (3 * red + 4 * green + blue) >> 3, so pure red gives 95, and the other three components are
     left as they were. */
  int16_t colorComponents[4];
  uint8_t reserved1[4];
  /* The selector decides which member is read; converting a colour reads none. The pointers stay
     the filter's and need to hold only during the call. */
  union {
    /* The length byte limits the text to 255 characters and no closing zero is needed. Null asks
       for a colour without a prompt. */
    const uint8_t* pickerPrompt; /* a length byte and the characters */
    /* Must lie inside the source image; a null pointer or a point outside makes the call fail
       instead of giving an edge pixel. */
    const PSPoint* globalSamplePoint;
    /* 0 gives the drawing colour, any other value the background colour. */
    int32_t specialColorID;
  } selectorParameter;
} PSColorServicesInfo;

/* The platform block platformData points to: the host's window first. */
typedef struct PSPlatformData {
  void* hwnd;
  /* Brings the block to 256 bytes with an 8-byte pointer in front. */
  uint8_t reserved[248];
} PSPlatformData;

typedef uint8_t (*PSTestAbortProc)(void);
typedef void (*PSProgressProc)(int32_t done, int32_t total);
/* The host's function returns 0 when the buffers are ready. It lets no C++ exception cross the
   filter's frames: the first one is kept in the host state and the filter sees only a failure
   code, on which it should stop. */
typedef int16_t (*PSAdvanceStateProc)(void);
/* Fails when no colour is picked, and on an unknown selector or space. The selector is handled
   before the result space is checked, so the picker may already have been shown when an unknown
   result space fails the call. */
typedef int16_t (*PSColorServicesProc)(PSColorServicesInfo* info);
/* platformContext: the host's drawing surface, opaque to the filter. */
typedef int16_t (*PSDisplayPixelsProc)(const PSPixelMap* source, const PSRect* srcRect, int32_t dstRow, int32_t dstCol,
                                       void* platformContext);
/* A property has two ways out: a pointer-sized number through simpleProperty or a handle through
   complexProperty. The setter below takes the same pair by value. */
typedef int16_t (*PSGetPropertyProc)(uint32_t signature, uint32_t key, int32_t index, intptr_t* simpleProperty,
                                     PSHandleRef* complexProperty);
typedef int16_t (*PSSetPropertyProc)(uint32_t signature, uint32_t key, int32_t index, intptr_t simpleProperty,
                                     PSHandleRef complexProperty);
/* coords are 16.16 numbers, so 0x28000 stands for position 2.5. */
typedef int16_t (*PSInterpolateProc)(const PSImagePlane* source, PSImagePlane* destination, const PSRect* area,
                                     const PSFixed* coords, int16_t method);
typedef void (*PSHostProc)(int16_t selector, intptr_t* data);
typedef void (*PSProcessEventProc)(void* event);

/* The suites share one shape: a version and a count, 16 bits each, then function pointers. Filters
   reach each function by its offset, so neither the order nor a signature can change. */
typedef struct PSBufferProcs {
  int16_t bufferProcsVersion;
  int16_t numBufferProcs;
  /* The int16_t is the result code; the buffer itself comes back through bufferID. The signed
     32-bit size limits one buffer to 2147483647 bytes. */
  int16_t (*allocateProc)(int32_t size, PSBufferID* bufferID);
  PSPtr (*lockProc)(PSBufferID bufferID, PSBoolean moveHigh);
  void (*unlockProc)(PSBufferID bufferID);
  void (*freeProc)(PSBufferID bufferID);
  int32_t (*spaceProc)(void);
} PSBufferProcs;

typedef struct PSHandleProcs {
  int16_t handleProcsVersion;
  int16_t numHandleProcs;
  /* Unlike allocateProc this returns the handle itself, with no separate result code. */
  PSHandleRef (*newProc)(int32_t size);
  void (*disposeProc)(PSHandleRef handle);
  int32_t (*getSizeProc)(PSHandleRef handle);
  int16_t (*setSizeProc)(PSHandleRef handle, int32_t size);
  PSPtr (*lockProc)(PSHandleRef handle, PSBoolean moveHigh);
  void (*unlockProc)(PSHandleRef handle);
  void (*recoverSpaceProc)(int32_t size);
} PSHandleProcs;

typedef struct PSImageServicesProcs {
  int16_t imageServicesProcsVersion;
  int16_t numImageServicesProcs;
  /* Both entries have the same type, so swapping them would compile; only the offset checks at the
     end notice. */
  PSInterpolateProc interpolate1DProc;
  PSInterpolateProc interpolate2DProc;
} PSImageServicesProcs;

typedef struct PSPropertyProcs {
  int16_t propertyProcsVersion;
  int16_t numPropertyProcs;
  PSGetPropertyProc getPropertyProc;
  PSSetPropertyProc setPropertyProc;
} PSPropertyProcs;

/* The filter record: what the host sets before the first selector, then
 * what the filter asks for and the host maintains with each AdvanceState,
 * then the fields this host leaves zero. */
typedef struct FilterRecord {
  /* Set by the host. */
  PSTestAbortProc abortProc;
  PSProgressProc progressProc;
  PSPoint imageSize;
  int16_t planes;
  /* While autoMask is set, output outside this rectangle is dropped when it is written back. The
     mask buffer reads 0 outside it whatever autoMask says. */
  PSRect filterRect;
  PSColor16 background;
  PSColor16 foreground;
  int64_t maxSpace;
  /* Must be set for the selection to count, both in the mask buffer and when output is written
     back. Without it the mask is 255 all over the part of filterRect inside the image. */
  PSBoolean haveMask;
  /* Looked at each time output is written back. Zero lifts the limits of both filterRect and the
     selection, leaving only the image's edges. */
  PSBoolean autoMask;
  uint8_t backColor[4];
  uint8_t foreColor[4];
  uint32_t hostSig;
  int16_t imageMode;
  /* Fixed point like the rates: 72 would be stored as 0x480000. */
  PSFixed imageHRes;
  PSFixed imageVRes;
  PSPoint wholeSize;
  PSPlatformData* platformData;
  /* The suites are reached through pointers to const: a filter calls through them but must not
     alter the tables. */
  const PSBufferProcs* bufferProcs;
  PSDisplayPixelsProc displayPixels;
  const PSHandleProcs* handleProcs;
  PSBoolean supportsDummyChannels;
  int16_t filterCase;
  /* A filter sets the request fields below, calls this, then reads the data pointers and strides
     again, since the buffers may have moved. Input is handled first, then output, then the mask.
     Input comes from the source image and output from the destination, so results already written
     do not show up in later input. */
  PSAdvanceStateProc advanceState;
  PSBoolean supportsAbsolute;
  /* Same type as getPropertyProc in the property suite, but held directly in the record. */
  PSGetPropertyProc getPropertyObsolete;
  PSBoolean supportsPadding;
  uint8_t samplingSupport;
  PSColorServicesProc colorServices;
  const PSImageServicesProcs* imageServicesProcs;
  const PSPropertyProcs* propertyProcs;

  /* Asked for by the filter before AdvanceState and selector 4. */
  PSRect inRect;
  /* First and last plane, both included: 0 is red, 1 green, 2 blue, so 0 and 2 ask for three bytes
     a pixel. A last plane below the first gives no data. Inside the image, planes beyond these
     three read as 0. */
  int16_t inLoPlane;
  int16_t inHiPlane;
  /* Always at full resolution, as output has no rate. Asking for a rectangle outside the held
     buffer, or for other planes, first writes that buffer to the destination and then loads the
     new area from there. An empty rectangle writes it back and leaves outData null. */
  PSRect outRect;
  /* Planes outside 0..2 may be asked for, but are skipped when the buffer is written back. */
  int16_t outLoPlane;
  int16_t outHiPlane;
  /* Like inRect, in steps of the rate: image position is coordinate times rate. An empty rectangle
     gives a null maskData. */
  PSRect maskRect;
  /* Only the whole part counts, and never less than 1: 0x18000 still takes every pixel, 0x20000
     every second one. inRect is counted in those steps, so at rate 2 its column 10 is image column
     20. */
  PSFixed inputRate;
  PSFixed maskRate;
  /* Fills what lies outside the image: -1 repeats the nearest edge pixel, another value supplies
     its low byte for every requested plane. */
  int16_t inputPadding;
  int16_t outputPadding;
  /* Extra bytes before and after the planes of each pixel. Planes 0 to 2 with one dummy after them
     make 4 bytes a pixel. A negative count gives no buffer. */
  int16_t inPreDummyPlanes;
  int16_t inPostDummyPlanes;
  int16_t outPreDummyPlanes;
  int16_t outPostDummyPlanes;
  /* Only the low byte is used, for input and output alike. Dummy bytes in the output are never
     copied to the image. */
  int16_t dummyPlaneValue;

  /* Maintained by AdvanceState. */
  void* inData;
  /* Stride of the buffer held, not of the request. If 100 columns of three bytes are held and the
     filter asks for 10 of them, this stays 300 and inData points inside the buffer. */
  int32_t inRowBytes;
  int32_t inColumnBytes;
  /* 1 while there is data, as the planes of a pixel lie side by side; 0 together with a null
     inData. */
  int32_t inPlaneBytes;
  /* Number of planes asked for, without the dummies, so it can be smaller than inColumnBytes. */
  int16_t inNonLayerPlanes;
  /* Changes made here reach the destination only when the buffer is written back, not at once. The
     pointer must be taken afresh after every AdvanceState. */
  void* outData;
  int32_t outRowBytes;
  int32_t outColumnBytes;
  int32_t outPlaneBytes;
  int16_t outNonLayerPlanes;
  /* One byte a pixel, either 255 or 0 with nothing between. It is 0 outside the image and outside
     filterRect. */
  void* maskData;
  int32_t maskRowBytes;
  /* Set to 3 as the last step of an AdvanceState that succeeded. */
  int16_t absNonLayerPlanes;

  /* Left zero by this host. */
  PSHandleRef parameters;
  int32_t bufferSpace;
  PSBoolean isFloating;
  PSBoolean cannotUndo;
  PSPoint floatCoord;
  const void* monitor;
  /* A null function pointer in this host, as is processEvent below; a filter has to test them
     before calling. */
  PSHostProc hostProc;
  const void* resourceProcs;
  PSProcessEventProc processEvent;
  void* premiereHook;
  int16_t wantLayout;
  int16_t inLayerPlanes;
  int16_t outLayerPlanes;
  int16_t absLayerPlanes;
  /* Ends the record at 376 + 64 = 440 bytes. */
  uint8_t reserved[64];
} FilterRecord;

/* The entry point a filter exports under the name its property list gives. */
typedef void (*PSFilterEntryProc)(int16_t selector, FilterRecord* record, intptr_t* data, int16_t* result);

/* The layout, fixed. */
PSF_STATIC_ASSERT(sizeof(PSPoint) == 4, "PSPoint");
/* Size checks alone would miss two fields of equal size changing places, so each offset is checked
   too. */
PSF_STATIC_ASSERT(offsetof(PSPoint, v) == 0, "PSPoint.v");
PSF_STATIC_ASSERT(offsetof(PSPoint, h) == 2, "PSPoint.h");
PSF_STATIC_ASSERT(sizeof(PSRect) == 8, "PSRect");
PSF_STATIC_ASSERT(offsetof(PSRect, top) == 0, "PSRect.top");
PSF_STATIC_ASSERT(offsetof(PSRect, left) == 2, "PSRect.left");
PSF_STATIC_ASSERT(offsetof(PSRect, bottom) == 4, "PSRect.bottom");
PSF_STATIC_ASSERT(offsetof(PSRect, right) == 6, "PSRect.right");
PSF_STATIC_ASSERT(sizeof(PSColor16) == 6, "PSColor16");
PSF_STATIC_ASSERT(offsetof(PSColor16, red) == 0, "PSColor16.red");
PSF_STATIC_ASSERT(offsetof(PSColor16, green) == 2, "PSColor16.green");
PSF_STATIC_ASSERT(offsetof(PSColor16, blue) == 4, "PSColor16.blue");
/* 8 + 8 + 4 + 4 bytes. A build with 4-byte pointers stops here instead of producing a filter with
   another layout. */
PSF_STATIC_ASSERT(sizeof(PSImagePlane) == 24, "PSImagePlane");
PSF_STATIC_ASSERT(offsetof(PSImagePlane, data) == 0, "PSImagePlane.data");
PSF_STATIC_ASSERT(offsetof(PSImagePlane, bounds) == 8, "PSImagePlane.bounds");
PSF_STATIC_ASSERT(offsetof(PSImagePlane, rowBytes) == 16, "PSImagePlane.rowBytes");
PSF_STATIC_ASSERT(offsetof(PSImagePlane, colBytes) == 20, "PSImagePlane.colBytes");
PSF_STATIC_ASSERT(sizeof(PSPixelMap) == 40, "PSPixelMap");
PSF_STATIC_ASSERT(offsetof(PSPixelMap, version) == 0, "PSPixelMap.version");
PSF_STATIC_ASSERT(offsetof(PSPixelMap, bounds) == 4, "PSPixelMap.bounds");
PSF_STATIC_ASSERT(offsetof(PSPixelMap, imageMode) == 12, "PSPixelMap.imageMode");
PSF_STATIC_ASSERT(offsetof(PSPixelMap, rowBytes) == 16, "PSPixelMap.rowBytes");
PSF_STATIC_ASSERT(offsetof(PSPixelMap, colBytes) == 20, "PSPixelMap.colBytes");
PSF_STATIC_ASSERT(offsetof(PSPixelMap, planeBytes) == 24, "PSPixelMap.planeBytes");
/* planeBytes ends at 28; the compiler leaves four bytes so that the pointer starts on a multiple
   of 8. */
PSF_STATIC_ASSERT(offsetof(PSPixelMap, baseAddr) == 32, "PSPixelMap.baseAddr");
PSF_STATIC_ASSERT(sizeof(PSColorServicesInfo) == 32, "PSColorServicesInfo");
PSF_STATIC_ASSERT(offsetof(PSColorServicesInfo, infoSize) == 0, "PSColorServicesInfo.infoSize");
PSF_STATIC_ASSERT(offsetof(PSColorServicesInfo, selector) == 4, "PSColorServicesInfo.selector");
PSF_STATIC_ASSERT(offsetof(PSColorServicesInfo, sourceSpace) == 6, "PSColorServicesInfo.sourceSpace");
PSF_STATIC_ASSERT(offsetof(PSColorServicesInfo, resultSpace) == 8, "PSColorServicesInfo.resultSpace");
PSF_STATIC_ASSERT(offsetof(PSColorServicesInfo, resultGamutInfoValid) == 10,
                  "PSColorServicesInfo.resultGamutInfoValid");
PSF_STATIC_ASSERT(offsetof(PSColorServicesInfo, reserved0) == 11, "PSColorServicesInfo.reserved0");
PSF_STATIC_ASSERT(offsetof(PSColorServicesInfo, colorComponents) == 12, "PSColorServicesInfo.colorComponents");
/* The named reserved bytes fill 20 to 23, so the union's pointers are aligned without a hidden
   gap. */
PSF_STATIC_ASSERT(offsetof(PSColorServicesInfo, reserved1) == 20, "PSColorServicesInfo.reserved1");
PSF_STATIC_ASSERT(offsetof(PSColorServicesInfo, selectorParameter) == 24, "PSColorServicesInfo.selectorParameter");
PSF_STATIC_ASSERT(sizeof(PSPlatformData) == 256, "PSPlatformData");
PSF_STATIC_ASSERT(offsetof(PSPlatformData, hwnd) == 0, "PSPlatformData.hwnd");
PSF_STATIC_ASSERT(offsetof(PSPlatformData, reserved) == 8, "PSPlatformData.reserved");
PSF_STATIC_ASSERT(sizeof(PSBufferProcs) == 48, "PSBufferProcs");
PSF_STATIC_ASSERT(offsetof(PSBufferProcs, bufferProcsVersion) == 0, "PSBufferProcs.bufferProcsVersion");
PSF_STATIC_ASSERT(offsetof(PSBufferProcs, numBufferProcs) == 2, "PSBufferProcs.numBufferProcs");
/* The two 16-bit fields end at 4, and four hidden bytes follow. The other suites start their
   pointers at 8 for the same reason. */
PSF_STATIC_ASSERT(offsetof(PSBufferProcs, allocateProc) == 8, "PSBufferProcs.allocateProc");
PSF_STATIC_ASSERT(offsetof(PSBufferProcs, lockProc) == 16, "PSBufferProcs.lockProc");
PSF_STATIC_ASSERT(offsetof(PSBufferProcs, unlockProc) == 24, "PSBufferProcs.unlockProc");
PSF_STATIC_ASSERT(offsetof(PSBufferProcs, freeProc) == 32, "PSBufferProcs.freeProc");
PSF_STATIC_ASSERT(offsetof(PSBufferProcs, spaceProc) == 40, "PSBufferProcs.spaceProc");
PSF_STATIC_ASSERT(sizeof(PSHandleProcs) == 64, "PSHandleProcs");
PSF_STATIC_ASSERT(offsetof(PSHandleProcs, handleProcsVersion) == 0, "PSHandleProcs.handleProcsVersion");
PSF_STATIC_ASSERT(offsetof(PSHandleProcs, numHandleProcs) == 2, "PSHandleProcs.numHandleProcs");
PSF_STATIC_ASSERT(offsetof(PSHandleProcs, newProc) == 8, "PSHandleProcs.newProc");
PSF_STATIC_ASSERT(offsetof(PSHandleProcs, disposeProc) == 16, "PSHandleProcs.disposeProc");
PSF_STATIC_ASSERT(offsetof(PSHandleProcs, getSizeProc) == 24, "PSHandleProcs.getSizeProc");
PSF_STATIC_ASSERT(offsetof(PSHandleProcs, setSizeProc) == 32, "PSHandleProcs.setSizeProc");
PSF_STATIC_ASSERT(offsetof(PSHandleProcs, lockProc) == 40, "PSHandleProcs.lockProc");
PSF_STATIC_ASSERT(offsetof(PSHandleProcs, unlockProc) == 48, "PSHandleProcs.unlockProc");
PSF_STATIC_ASSERT(offsetof(PSHandleProcs, recoverSpaceProc) == 56, "PSHandleProcs.recoverSpaceProc");
PSF_STATIC_ASSERT(sizeof(PSImageServicesProcs) == 24, "PSImageServicesProcs");
PSF_STATIC_ASSERT(offsetof(PSImageServicesProcs, imageServicesProcsVersion) == 0,
                  "PSImageServicesProcs.imageServicesProcsVersion");
PSF_STATIC_ASSERT(offsetof(PSImageServicesProcs, numImageServicesProcs) == 2,
                  "PSImageServicesProcs.numImageServicesProcs");
PSF_STATIC_ASSERT(offsetof(PSImageServicesProcs, interpolate1DProc) == 8, "PSImageServicesProcs.interpolate1DProc");
PSF_STATIC_ASSERT(offsetof(PSImageServicesProcs, interpolate2DProc) == 16, "PSImageServicesProcs.interpolate2DProc");
PSF_STATIC_ASSERT(sizeof(PSPropertyProcs) == 24, "PSPropertyProcs");
PSF_STATIC_ASSERT(offsetof(PSPropertyProcs, propertyProcsVersion) == 0, "PSPropertyProcs.propertyProcsVersion");
PSF_STATIC_ASSERT(offsetof(PSPropertyProcs, numPropertyProcs) == 2, "PSPropertyProcs.numPropertyProcs");
PSF_STATIC_ASSERT(offsetof(PSPropertyProcs, getPropertyProc) == 8, "PSPropertyProcs.getPropertyProc");
PSF_STATIC_ASSERT(offsetof(PSPropertyProcs, setPropertyProc) == 16, "PSPropertyProcs.setPropertyProc");
/* A multiple of 8, the record's alignment, so no hidden bytes follow the last field. */
PSF_STATIC_ASSERT(sizeof(FilterRecord) == 440, "FilterRecord");
PSF_STATIC_ASSERT(offsetof(FilterRecord, abortProc) == 0, "FilterRecord.abortProc");
PSF_STATIC_ASSERT(offsetof(FilterRecord, progressProc) == 8, "FilterRecord.progressProc");
PSF_STATIC_ASSERT(offsetof(FilterRecord, imageSize) == 16, "FilterRecord.imageSize");
PSF_STATIC_ASSERT(offsetof(FilterRecord, planes) == 20, "FilterRecord.planes");
PSF_STATIC_ASSERT(offsetof(FilterRecord, filterRect) == 22, "FilterRecord.filterRect");
PSF_STATIC_ASSERT(offsetof(FilterRecord, background) == 30, "FilterRecord.background");
PSF_STATIC_ASSERT(offsetof(FilterRecord, foreground) == 36, "FilterRecord.foreground");
/* foreground ends at 42; six hidden bytes bring the 64-bit number to 48. */
PSF_STATIC_ASSERT(offsetof(FilterRecord, maxSpace) == 48, "FilterRecord.maxSpace");
PSF_STATIC_ASSERT(offsetof(FilterRecord, haveMask) == 56, "FilterRecord.haveMask");
PSF_STATIC_ASSERT(offsetof(FilterRecord, autoMask) == 57, "FilterRecord.autoMask");
PSF_STATIC_ASSERT(offsetof(FilterRecord, backColor) == 58, "FilterRecord.backColor");
PSF_STATIC_ASSERT(offsetof(FilterRecord, foreColor) == 62, "FilterRecord.foreColor");
PSF_STATIC_ASSERT(offsetof(FilterRecord, hostSig) == 68, "FilterRecord.hostSig");
PSF_STATIC_ASSERT(offsetof(FilterRecord, imageMode) == 72, "FilterRecord.imageMode");
/* imageMode ends at 74, and the 32-bit value after it needs a multiple of 4. */
PSF_STATIC_ASSERT(offsetof(FilterRecord, imageHRes) == 76, "FilterRecord.imageHRes");
PSF_STATIC_ASSERT(offsetof(FilterRecord, imageVRes) == 80, "FilterRecord.imageVRes");
PSF_STATIC_ASSERT(offsetof(FilterRecord, wholeSize) == 84, "FilterRecord.wholeSize");
PSF_STATIC_ASSERT(offsetof(FilterRecord, platformData) == 88, "FilterRecord.platformData");
PSF_STATIC_ASSERT(offsetof(FilterRecord, bufferProcs) == 96, "FilterRecord.bufferProcs");
PSF_STATIC_ASSERT(offsetof(FilterRecord, displayPixels) == 104, "FilterRecord.displayPixels");
PSF_STATIC_ASSERT(offsetof(FilterRecord, handleProcs) == 112, "FilterRecord.handleProcs");
PSF_STATIC_ASSERT(offsetof(FilterRecord, supportsDummyChannels) == 120, "FilterRecord.supportsDummyChannels");
PSF_STATIC_ASSERT(offsetof(FilterRecord, filterCase) == 122, "FilterRecord.filterCase");
/* The one-byte flag at 120 is followed by a hidden byte, filterCase fills 122 and 123, and four
   more hidden bytes precede the pointer. */
PSF_STATIC_ASSERT(offsetof(FilterRecord, advanceState) == 128, "FilterRecord.advanceState");
PSF_STATIC_ASSERT(offsetof(FilterRecord, supportsAbsolute) == 136, "FilterRecord.supportsAbsolute");
PSF_STATIC_ASSERT(offsetof(FilterRecord, getPropertyObsolete) == 144, "FilterRecord.getPropertyObsolete");
PSF_STATIC_ASSERT(offsetof(FilterRecord, supportsPadding) == 152, "FilterRecord.supportsPadding");
PSF_STATIC_ASSERT(offsetof(FilterRecord, samplingSupport) == 153, "FilterRecord.samplingSupport");
PSF_STATIC_ASSERT(offsetof(FilterRecord, colorServices) == 160, "FilterRecord.colorServices");
PSF_STATIC_ASSERT(offsetof(FilterRecord, imageServicesProcs) == 168, "FilterRecord.imageServicesProcs");
PSF_STATIC_ASSERT(offsetof(FilterRecord, propertyProcs) == 176, "FilterRecord.propertyProcs");
/* The request fields run from here through dummyPlaneValue, which ends at 238; two hidden bytes
   separate them from inData at 240. */
PSF_STATIC_ASSERT(offsetof(FilterRecord, inRect) == 184, "FilterRecord.inRect");
PSF_STATIC_ASSERT(offsetof(FilterRecord, inLoPlane) == 192, "FilterRecord.inLoPlane");
PSF_STATIC_ASSERT(offsetof(FilterRecord, inHiPlane) == 194, "FilterRecord.inHiPlane");
PSF_STATIC_ASSERT(offsetof(FilterRecord, outRect) == 196, "FilterRecord.outRect");
PSF_STATIC_ASSERT(offsetof(FilterRecord, outLoPlane) == 204, "FilterRecord.outLoPlane");
PSF_STATIC_ASSERT(offsetof(FilterRecord, outHiPlane) == 206, "FilterRecord.outHiPlane");
PSF_STATIC_ASSERT(offsetof(FilterRecord, maskRect) == 208, "FilterRecord.maskRect");
PSF_STATIC_ASSERT(offsetof(FilterRecord, inputRate) == 216, "FilterRecord.inputRate");
PSF_STATIC_ASSERT(offsetof(FilterRecord, maskRate) == 220, "FilterRecord.maskRate");
PSF_STATIC_ASSERT(offsetof(FilterRecord, inputPadding) == 224, "FilterRecord.inputPadding");
PSF_STATIC_ASSERT(offsetof(FilterRecord, outputPadding) == 226, "FilterRecord.outputPadding");
PSF_STATIC_ASSERT(offsetof(FilterRecord, inPreDummyPlanes) == 228, "FilterRecord.inPreDummyPlanes");
PSF_STATIC_ASSERT(offsetof(FilterRecord, inPostDummyPlanes) == 230, "FilterRecord.inPostDummyPlanes");
PSF_STATIC_ASSERT(offsetof(FilterRecord, outPreDummyPlanes) == 232, "FilterRecord.outPreDummyPlanes");
PSF_STATIC_ASSERT(offsetof(FilterRecord, outPostDummyPlanes) == 234, "FilterRecord.outPostDummyPlanes");
PSF_STATIC_ASSERT(offsetof(FilterRecord, dummyPlaneValue) == 236, "FilterRecord.dummyPlaneValue");
PSF_STATIC_ASSERT(offsetof(FilterRecord, inData) == 240, "FilterRecord.inData");
PSF_STATIC_ASSERT(offsetof(FilterRecord, inRowBytes) == 248, "FilterRecord.inRowBytes");
PSF_STATIC_ASSERT(offsetof(FilterRecord, inColumnBytes) == 252, "FilterRecord.inColumnBytes");
PSF_STATIC_ASSERT(offsetof(FilterRecord, inPlaneBytes) == 256, "FilterRecord.inPlaneBytes");
PSF_STATIC_ASSERT(offsetof(FilterRecord, inNonLayerPlanes) == 260, "FilterRecord.inNonLayerPlanes");
PSF_STATIC_ASSERT(offsetof(FilterRecord, outData) == 264, "FilterRecord.outData");
PSF_STATIC_ASSERT(offsetof(FilterRecord, outRowBytes) == 272, "FilterRecord.outRowBytes");
PSF_STATIC_ASSERT(offsetof(FilterRecord, outColumnBytes) == 276, "FilterRecord.outColumnBytes");
PSF_STATIC_ASSERT(offsetof(FilterRecord, outPlaneBytes) == 280, "FilterRecord.outPlaneBytes");
PSF_STATIC_ASSERT(offsetof(FilterRecord, outNonLayerPlanes) == 284, "FilterRecord.outNonLayerPlanes");
PSF_STATIC_ASSERT(offsetof(FilterRecord, maskData) == 288, "FilterRecord.maskData");
PSF_STATIC_ASSERT(offsetof(FilterRecord, maskRowBytes) == 296, "FilterRecord.maskRowBytes");
PSF_STATIC_ASSERT(offsetof(FilterRecord, absNonLayerPlanes) == 300, "FilterRecord.absNonLayerPlanes");
PSF_STATIC_ASSERT(offsetof(FilterRecord, parameters) == 304, "FilterRecord.parameters");
PSF_STATIC_ASSERT(offsetof(FilterRecord, bufferSpace) == 312, "FilterRecord.bufferSpace");
PSF_STATIC_ASSERT(offsetof(FilterRecord, isFloating) == 316, "FilterRecord.isFloating");
PSF_STATIC_ASSERT(offsetof(FilterRecord, cannotUndo) == 317, "FilterRecord.cannotUndo");
PSF_STATIC_ASSERT(offsetof(FilterRecord, floatCoord) == 318, "FilterRecord.floatCoord");
/* floatCoord has only 2-byte alignment and ends at 322, so six hidden bytes come before this
   pointer. */
PSF_STATIC_ASSERT(offsetof(FilterRecord, monitor) == 328, "FilterRecord.monitor");
PSF_STATIC_ASSERT(offsetof(FilterRecord, hostProc) == 336, "FilterRecord.hostProc");
PSF_STATIC_ASSERT(offsetof(FilterRecord, resourceProcs) == 344, "FilterRecord.resourceProcs");
PSF_STATIC_ASSERT(offsetof(FilterRecord, processEvent) == 352, "FilterRecord.processEvent");
PSF_STATIC_ASSERT(offsetof(FilterRecord, premiereHook) == 360, "FilterRecord.premiereHook");
PSF_STATIC_ASSERT(offsetof(FilterRecord, wantLayout) == 368, "FilterRecord.wantLayout");
PSF_STATIC_ASSERT(offsetof(FilterRecord, inLayerPlanes) == 370, "FilterRecord.inLayerPlanes");
PSF_STATIC_ASSERT(offsetof(FilterRecord, outLayerPlanes) == 372, "FilterRecord.outLayerPlanes");
PSF_STATIC_ASSERT(offsetof(FilterRecord, absLayerPlanes) == 374, "FilterRecord.absLayerPlanes");
/* The four 16-bit fields from 368 end exactly here, and a byte array needs no alignment, so there
   is no gap. */
PSF_STATIC_ASSERT(offsetof(FilterRecord, reserved) == 376, "FilterRecord.reserved");

#endif
