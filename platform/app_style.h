#pragma once

#include <QProxyStyle>

namespace platform {

// The program's style: Qt's Windows style, whose standard icons for the
// overflow buttons of menu bars and tool bars are read only when one is
// first drawn. Reading them at a menu bar's making loaded every one of Qt's
// image-format plug-ins on the way to the first window, for a button that
// shows only when the bar is too narrow for its menus.
class TAppStyle : public QProxyStyle {
public:
  // Takes the base style (owned from then on); the Windows style when null.
  explicit TAppStyle(QStyle* base = nullptr);

  QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;
};

}  // namespace platform
