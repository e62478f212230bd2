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
# GoogleTest's when asked. Targets that ask for the same headers with the same
# flags share one precompiled header, built once by a small host target: a
# precompiled header costs as much as a dozen of the files that use it, and two
# dozen targets each building their own was a tenth of a cold build.
function(pixmora_pch target)
  if(NOT PIXMORA_PCH)
    return()
  endif()
  set(headers ${PIXMORA_PCH_STD})
  set(flavour std)
  if("QT" IN_LIST ARGN)
    list(APPEND headers ${PIXMORA_PCH_QT})
    string(APPEND flavour _qt)
  endif()
  if("GTEST" IN_LIST ARGN)
    list(APPEND headers <gtest/gtest.h>)
    string(APPEND flavour _gtest)
  endif()
  # Programs compile position-independent executables, libraries
  # position-independent code; a precompiled header serves only one of them.
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    string(APPEND flavour _exe)
  endif()
  # The tests' own code has flags of its own (pixmora_test_code_flags): the
  # suites, the scenarios and the gallery say TESTCODE.
  if("TESTCODE" IN_LIST ARGN)
    string(APPEND flavour _test)
  endif()
  set(host pixmora_pch_${flavour})
  if(NOT TARGET ${host})
    # Written only when its text changes, so that a new configure rebuilds nothing.
    set(source ${PROJECT_BINARY_DIR}/pch/${host}.cpp)
    if(type STREQUAL "EXECUTABLE")
      # An empty program: its object is built with the programs' flags.
      file(CONFIGURE OUTPUT ${source} CONTENT "// Builds the shared precompiled header ${host}.\nint main() { return 0; }\n")
      add_executable(${host} ${source})
    else()
      file(CONFIGURE OUTPUT ${source} CONTENT "// Builds the shared precompiled header ${host}.\n")
      add_library(${host} OBJECT ${source})
    endif()
    if("QT" IN_LIST ARGN)
      target_link_libraries(${host} PRIVATE Qt6::Widgets)
    endif()
    if("GTEST" IN_LIST ARGN)
      target_link_libraries(${host} PRIVATE GTest::gtest)
    endif()
    if("TESTCODE" IN_LIST ARGN)
      pixmora_test_code_flags(${host})
    endif()
    target_precompile_headers(${host} PRIVATE ${headers})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${host})
endfunction()

# Unity builds: the files of a target compiled a batch at a time. For the
# program's Qt libraries, whose files keep their helpers in named namespaces or
# classes, and for the test programs (the suites, the scenarios and the
# gallery), each of whose files keeps its own code in a namespace named after
# the file. The imaging library has file-local helpers of the same names, and
# its codecs are kept apart on purpose.
option(PIXMORA_UNITY "Compile the program's Qt libraries and the test programs in batches" ON)

# pixmora_unity(TARGET [TESTCODE]): compiles TARGET in batches of sixteen files
# when PIXMORA_UNITY is on: the headers a batch parses serve twice the files they
# served in batches of eight, for less compiler time on these targets.
# TESTCODE: a test program, whose test classes derive from fixtures in
# unnamed namespaces; GCC warns of that for every file but the first of a batch
# (the others count as included), which says nothing about the code.
function(pixmora_unity target)
  if(PIXMORA_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
    if("TESTCODE" IN_LIST ARGN)
      target_compile_options(${target} PRIVATE $<$<COMPILE_LANG_AND_ID:CXX,GNU>:-Wno-subobject-linkage>)
    endif()
  endif()
endfunction()
