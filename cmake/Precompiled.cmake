# SPDX-License-Identifier: GPL-3.0-or-later
# Precompiled headers: the Qt, standard and test-framework headers nearly every file includes are
# compiled once per kind of target and reused by every target of that kind (REUSE_FROM), so a
# fresh build parses them a few times instead of once per file.
#   core     Qt Core and Gui: the widget-free layers (their compile has no Widgets headers at all)
#   widgets  core and Qt Widgets: the window layers, both programs and the benchmarks
#   tests    widgets, QtTest, GoogleTest and GoogleMock: the test programs of the window layers
#   coretests  core, QtTest, GoogleTest: the test programs of the widget-free layers
# gcc takes a reused header only when the flags it was made with agree and the macros its headers
# use are defined alike (-Winvalid-pch says so otherwise, an error with ZV_WERROR); the macros the
# targets of a kind differ in (QT_PRINTSUPPORT_LIB, the tests' fixture paths) appear in none of
# these headers.
# On an idle two-core machine they take about a fifth off a window layer's file and a quarter off
# a test file. The fuzz build never uses them (clang refuses a header made with other macro
# definitions).
option(ZV_PCH "Precompile the Qt and test-framework headers" ON)
if(ZV_FUZZ)
  set(ZV_PCH OFF)
endif()

set(zv_pch_core
  <QByteArray> <QColor> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QImage> <QList>
  <QObject> <QRegularExpression> <QSet> <QString> <QStringList> <QVariant>
  <algorithm> <cmath> <functional> <memory> <optional> <utility> <vector>)
set(zv_pch_widgets ${zv_pch_core}
  <QAction> <QApplication> <QCheckBox> <QDialog> <QHBoxLayout> <QHeaderView> <QLabel> <QLineEdit>
  <QMenu> <QPainter> <QPlainTextEdit> <QProgressBar> <QPushButton> <QTableView> <QToolBar>
  <QVBoxLayout> <QWidget>)
set(zv_pch_test_extra <QTemporaryDir> <QTest> <gmock/gmock.h> <gtest/gtest.h>)

# One small target per kind compiles the header; `libraries` give it the flags of its users.
function(zv_pch_donor kind)
  cmake_parse_arguments(P "" "" "HEADERS;LIBS" ${ARGN})
  set(stub ${CMAKE_BINARY_DIR}/pch/${kind}.cpp)
  if(NOT EXISTS ${stub})
    file(WRITE ${stub} "// the precompiled header's own translation unit\n")
  endif()
  add_library(zv_pch_${kind} OBJECT ${stub})
  set_target_properties(zv_pch_${kind} PROPERTIES AUTOMOC OFF) # nothing of its own for moc
  target_link_libraries(zv_pch_${kind} PRIVATE ${P_LIBS})
  target_precompile_headers(zv_pch_${kind} PRIVATE ${P_HEADERS})
endfunction()

if(ZV_PCH)
  zv_pch_donor(core HEADERS ${zv_pch_core} LIBS Qt6::Core Qt6::Gui)
  zv_pch_donor(widgets HEADERS ${zv_pch_widgets} LIBS Qt6::Widgets)
endif()

# The test kinds, made where the tests are: QtTest defines the target's folders as macros its
# headers use, so a header made in another folder would not be taken.
function(zv_pch_test_donors)
  if(ZV_PCH)
    zv_pch_donor(tests HEADERS ${zv_pch_widgets} ${zv_pch_test_extra} LIBS Qt6::Widgets Qt6::Test GTest::gmock)
    zv_pch_donor(coretests HEADERS ${zv_pch_core} ${zv_pch_test_extra} LIBS Qt6::Gui Qt6::Test GTest::gmock)
  endif()
endfunction()

# zv_use_pch(<target> core|widgets|tests|coretests)
function(zv_use_pch target kind)
  if(ZV_PCH)
    target_precompile_headers(${target} REUSE_FROM zv_pch_${kind})
  endif()
endfunction()
