# The print dialog's suite: its placement, its handlers on a recording
# printer, File > Print, and a page printed to PDF and rendered back.
find_package(Qt6 REQUIRED COMPONENTS Test)
add_executable(print_tests
  ${CMAKE_CURRENT_LIST_DIR}/print_command_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/print_form_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/print_pdf_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/print_placement_test.cpp
)
target_link_libraries(print_tests PRIVATE pixmora_print pixmora_test_gui pixmora_test_support Qt6::Test)
pixmora_discover_tests(print_tests)
