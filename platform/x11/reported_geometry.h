// A top-level window's place and size as the window manager reported them
// last. When the window manager answers a move or resize with the window's
// former geometry (a window kept from above the screen's top edge, say), Qt
// sends no move or resize event: the widget keeps the place it asked for, one
// the window never took, while its native window knows the one reported.
#pragma once

class QByteArray;
class QWidget;

namespace platform {

// Whether a native event is the window system's report of a window's
// geometry (an X ConfigureNotify, sent by the server or the window manager).
bool IsGeometryReport(const QByteArray& eventType, const void* message);

// Gives a shown top-level widget the geometry its native window was last
// reported to have, when it believes another, by the move and resize events
// that Qt would have sent. Call it once Qt has taken the report in.
void TakeReportedGeometry(QWidget* window);

}  // namespace platform
