// What the gallery programs share: the --shot DIR argument, waiting for the
// event loop, activating a window, and writing a widget or the screen as PNG.
#pragma once

#include <functional>

#include <QString>
#include <QStringList>

class QWidget;

namespace gallery {

// The folder after --shot, or empty; the other arguments go to rest.
QString ShotDir(int argc, char** argv, QStringList* rest = nullptr);
// Runs the event loop until the condition holds or a second has passed.
bool WaitFor(const std::function<bool()>& condition);
// Activates a top-level window and waits for it; false when it did not become active.
bool Activate(QWidget* window);
// Writes the widget as DIR/NAME.png; false (with a message) when it cannot.
bool SaveShot(QWidget* widget, const QString& dir, const QString& name);
// Writes the whole screen as DIR/NAME.png.
bool SaveScreen(const QString& dir, const QString& name);

}  // namespace gallery
