# Tests of report printing: the layout rules against a recording surface, and
# real prints to PDF files read back with poppler's tools.
include(GoogleTest)
find_program(PDFTOTEXT pdftotext REQUIRED)
find_program(PDFFONTS pdffonts REQUIRED)

add_executable(qsez_print_tests
  ${CMAKE_CURRENT_LIST_DIR}/print_test_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_print_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_print_job.cpp
)
set_target_properties(qsez_print_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
target_link_libraries(qsez_print_tests PRIVATE qsez_print qsez_chart qsez_ephemeris GTest::gtest)
target_compile_definitions(qsez_print_tests PRIVATE
  PDFTOTEXT="${PDFTOTEXT}" PDFFONTS="${PDFFONTS}")
gtest_discover_tests(qsez_print_tests DISCOVERY_TIMEOUT 60
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
