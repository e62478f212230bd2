/*
 * Passes the command line to RunPixmora and returns its result as the exit code.
 */
#include "program/run.h"

int main(int argc, char** argv) { return pixmora::RunPixmora(argc, argv); }
