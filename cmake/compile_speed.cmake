# Faster compiles. Precompiled headers: the standard library, Qt and GoogleTest
# headers that most files of a target include are parsed once for the target.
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

# Unity builds: the files of a target compiled a batch at a time. Only for the
# program's Qt libraries, whose files keep their helpers in named namespaces or
# classes; the imaging library and the test programs have file-local helpers of
# the same names, and the library's codecs are kept apart on purpose.
option(PIXMORA_UNITY "Compile the program's Qt libraries in batches" ON)

# pixmora_unity(TARGET): compiles TARGET in batches when PIXMORA_UNITY is on.
function(pixmora_unity target)
  if(PIXMORA_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
endfunction()
