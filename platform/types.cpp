// The meta-object of the platform's enumerations (moc's output for types.h), compiled once here.
#include "platform/types.h"

#include "moc_types.cpp"
