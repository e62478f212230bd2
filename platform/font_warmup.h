#pragma once

// The font configuration loaded on a thread of its own while the toolkit
// starts: parsing it is the longest part of the first text measured (the
// menu bar's), and Qt's font database then finds it loaded.
namespace platform {

// Starts the load, once; a call after the first does nothing.
void BeginFontConfigLoad();
// Waits for the load begun, if any: before the toolkit's first use of fonts.
void EndFontConfigLoad();

}  // namespace platform
