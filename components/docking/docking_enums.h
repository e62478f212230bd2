// The docking layer's published enumerations. Qt gives a namespace one
// meta-object, so every enumeration of namespace docking that property
// storage and language files name by value lives here, under its single
// Q_NAMESPACE.
#pragma once

#include <QFlags>
#include <QObject>

namespace docking {
Q_NAMESPACE

// Toolbar button glyphs (button_glyph.h).
// The cells of a glyph strip follow these states by their ordinals.
enum TButtonStateEx { bsUp, bsDisabled, bsDown, bsExclusive, bsMouseIn };
Q_ENUM_NS(TButtonStateEx)

enum TButtonDisplayMode { dmBoth, dmGlyphOnly, dmTextOnly };
Q_ENUM_NS(TButtonDisplayMode)

// Where the picture stands against the caption.
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
Q_ENUM_NS(TButtonLayout)

// The file label (file_label.h).
enum TDirection { drFromLeft, drFromRight };
Q_ENUM_NS(TDirection)

// The gradient form (gradient_form.h).
enum TGFPaintWhen { gfpAlways, gfpActive, gfpNever };
Q_ENUM_NS(TGFPaintWhen)

enum TGFLogoAlign { laLeft, laRight };
Q_ENUM_NS(TGFLogoAlign)

// The recent-file list (mru_list.h).
enum TRootKey { rkClassesRoot, rkCurrentUser, rkLocalMachine, rkUsers, rkCurrentConfig, rkDynData };
Q_ENUM_NS(TRootKey)

// The page printer (page_printer.h).
enum TMeasureUnit { muInches, muMillimeters };
Q_ENUM_NS(TMeasureUnit)

enum TLineSpacing { lsHalfSpace, lsSingleSpace, lsSingleAndAHalf, lsDoubleSpace };
Q_ENUM_NS(TLineSpacing)

enum TPageBorder { pbTop = 1 << 0, pbBottom = 1 << 1, pbLeft = 1 << 2, pbRight = 1 << 3 };
Q_DECLARE_FLAGS(TPageBorders, TPageBorder)
Q_FLAG_NS(TPageBorders)

enum TZoomLocation { zlTopLeft, zlTopCenter, zlCenter };
Q_ENUM_NS(TZoomLocation)

}  // namespace docking

Q_DECLARE_OPERATORS_FOR_FLAGS(docking::TPageBorders)
