# Printing the report: a static library the window links, and its tests.
# Included from the top-level CMakeLists.txt.
find_package(Qt6 REQUIRED COMPONENTS Gui Widgets PrintSupport)

add_library(qsez_print STATIC
  ${CMAKE_CURRENT_LIST_DIR}/PrinterTextOutput.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReportPrinter.cpp
)
target_include_directories(qsez_print PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(qsez_print PUBLIC qsez_chart Qt6::Gui Qt6::Widgets Qt6::PrintSupport)

if(QSEZ_BUILD_TESTS)
  include(${CMAKE_SOURCE_DIR}/tests/printing.cmake)
endif()
