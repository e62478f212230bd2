// The meta-object of the kit's enumerations (moc's output for kit_enums.h), compiled once here.
#include "components/kit/kit_enums.h"

#include "moc_kit_enums.cpp"
