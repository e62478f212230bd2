#include "app/startup.h"

int main(int argc, char** argv) { return pixmora::WinMain(argc, argv); }
