// The program's help folder, named by the current language.
#pragma once

namespace pixmora {

// The application's help file becomes the program's folder followed by the
// language's "HelpFile" text, and help that cannot be shown says what was
// tried. Called once the language is loaded, and again when it changes.
void SetMainHelpFile();

}  // namespace pixmora
