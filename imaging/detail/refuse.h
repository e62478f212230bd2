// Refusing input the codecs cannot take. The program shows one text for every
// unreadable image (message key "100"); the reason says what was wrong, for
// developers, tests and the command line.
#pragma once

namespace rasteron {

class Exception;

// Raises EInvalidImage("100") with the printf-style reason: short, lower case,
// naming what was wrong with the input and the offending value where that
// helps ("row filter 7", "bad chunk CRC").
[[noreturn]] void Refuse(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Gives e the reason unless it already has one: a read error raised deep in a
// stream learns where the codec was when the data ended ("file ends in row 12").
void AddReason(Exception& e, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace rasteron
