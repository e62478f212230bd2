// The kit's published enumerations. Qt gives a namespace one meta-object,
// so every enumeration of namespace kit that property storage and language
// files name by value lives here, under its single Q_NAMESPACE.
#pragma once

#include <QFlags>
#include <QObject>

namespace kit {
Q_NAMESPACE

// Form placement (placement.h).
enum TPlacementOption { fpState = 1 << 0, fpPosition = 1 << 1, fpActiveControl = 1 << 2 };
Q_DECLARE_FLAGS(TPlacementOptions, TPlacementOption)
Q_FLAG_NS(TPlacementOptions)

enum TPlacementOperation { poSave, poRestore };
Q_ENUM_NS(TPlacementOperation)

enum TPlacementRegRoot { prCurrentUser, prLocalMachine, prCurrentConfig, prClassesRoot, prUsers, prDynData };
Q_ENUM_NS(TPlacementRegRoot)

// Speed button glyphs (kit_glyphs.h).
enum TKitButtonState { rbsUp, rbsDisabled, rbsDown, rbsExclusive, rbsInactive };
Q_ENUM_NS(TKitButtonState)
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
Q_ENUM_NS(TButtonLayout)
enum TButtonStyle { bsAutoDetect, bsWin31, bsNew };
Q_ENUM_NS(TButtonStyle)
enum TKitDropDownMenuPos { dmpBottom, dmpRight };
Q_ENUM_NS(TKitDropDownMenuPos)

// The numeric edit (spin_edit.h).
enum TValueType { vtInt, vtFloat, vtHex };
Q_ENUM_NS(TValueType)

enum TSpinButtonKind { bkStandard, bkDiagonal };
Q_ENUM_NS(TSpinButtonKind)

enum TSpinButtonState { sbNotDown, sbTopDown, sbBottomDown };
Q_ENUM_NS(TSpinButtonState)

// The combo edit (combo_edit.h).
enum TPopupAlign { epaRight, epaLeft };
Q_ENUM_NS(TPopupAlign)
enum TGlyphKind { gkCustom, gkDefault, gkDropDown, gkEllipsis };
Q_ENUM_NS(TGlyphKind)

// The shadow label (kit_label.h).
enum TShadowPosition { spLeftTop, spLeftBottom, spRightBottom, spRightTop };
Q_ENUM_NS(TShadowPosition)

}  // namespace kit

Q_DECLARE_OPERATORS_FOR_FLAGS(kit::TPlacementOptions)
