// Symbol visibility of librasteron. The library is built with hidden visibility;
// everything the program may call or catch is marked RASTERON_API.
#pragma once

#define RASTERON_API __attribute__((visibility("default")))
