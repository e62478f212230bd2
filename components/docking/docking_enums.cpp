// The meta-object of the docking components' enumerations (moc's output for docking_enums.h), compiled once here.
#include "components/docking/docking_enums.h"

#include "moc_docking_enums.cpp"
