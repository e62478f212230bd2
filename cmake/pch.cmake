# Precompiled headers: the standard library, Qt and GoogleTest headers that most
# files of a target include are parsed once for the target instead of once a file.
option(PIXMORA_PCH "Precompile the common standard, Qt and GoogleTest headers" ON)

set(PIXMORA_PCH_STD
  <algorithm> <array> <cmath> <cstdint> <cstdlib> <cstring> <functional> <map>
  <memory> <string> <string_view> <utility> <vector>)
set(PIXMORA_PCH_QT
  <QAction> <QApplication> <QByteArray> <QDir> <QEvent> <QFile> <QFileInfo> <QFontMetrics>
  <QImage> <QKeyEvent> <QMenu> <QMetaEnum> <QMouseEvent> <QObject> <QPainter> <QPointer>
  <QRect> <QScreen> <QString> <QStringList> <QTimer> <QVariant> <QWidget>)

# pixmora_pch(TARGET [QT] [GTEST]): precompiles the standard headers, with Qt's and
# GoogleTest's when asked.
function(pixmora_pch target)
  if(NOT PIXMORA_PCH)
    return()
  endif()
  set(headers ${PIXMORA_PCH_STD})
  if("QT" IN_LIST ARGN)
    list(APPEND headers ${PIXMORA_PCH_QT})
  endif()
  if("GTEST" IN_LIST ARGN)
    list(APPEND headers <gtest/gtest.h>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
