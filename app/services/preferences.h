// The preferences (their variables in preference_values.h), read at start-up
// by LoadSettings and written back at shut-down by SaveSettings, with the
// main window's place under "MainForm". "FixRefresh", "UseGamma" and
// "UseDefGamma" live in the view's statics (TBuffer::StretchPatch,
// GlobalICM, GlobalGammaCorr) and the two colours in the main window's
// swatches.
#pragma once

#include <QString>

#include "app/services/preference_values.h"
#include "platform/colors.h"

namespace pixmora {

// What the settings need of the main window; the program's main window
// implements it, tests script it.
class TSettingsWindow {
public:
  virtual ~TSettingsWindow();
  virtual int Left() = 0;
  virtual int Top() = 0;
  virtual void SetPlace(int left, int top) = 0;
  virtual bool IsZoomed() = 0;
  virtual void Maximize() = 0;
  // The DrawCol and BackCol swatches' brush colours.
  virtual platform::TColor DrawColor() = 0;
  virtual void SetDrawColor(platform::TColor color) = 0;
  virtual platform::TColor BackColor() = 0;
  virtual void SetBackColor(platform::TColor color) = 0;
  // Shows the level question modally; returns the level chosen.
  virtual int AskLevel() = 0;
  // Undocks the Palette and Tools bars, so that they are stored floating.
  virtual void UndockBars() = 0;
  // Stores every bar's visibility, dock and place under the key.
  virtual void SaveToolbarPositions(const QString& key) = 0;
  virtual void HideBars() = 0;
};

// Reads the main window's place and every preference, creates Lang and loads
// the language; asks the level when none is stored. A value stored with
// another type takes its default, is reported in one message and is written
// back with its type.
void LoadSettings(TSettingsWindow& mainWindow);
// Writes the main window's place and the preferences ("Language" aside),
// each key until its first failing write, then stores the bars floating and
// hides them.
void SaveSettings(TSettingsWindow& mainWindow);

}  // namespace pixmora
