# The save optimiser's suite, until the filters' suite takes it in.
find_package(Qt6 REQUIRED COMPONENTS Test)
add_executable(saveoptim_tests
  filters/saveoptim_configs_test.cpp
  filters/saveoptim_fixture.cpp
  filters/saveoptim_result_test.cpp
  filters/saveoptim_slots_test.cpp
  filters/saveoptim_trial_test.cpp
  filters/saveoptim_view_test.cpp
)
target_link_libraries(saveoptim_tests PRIVATE pixmora_saveoptim pixmora_test_gui Qt6::Test)
target_compile_definitions(saveoptim_tests PRIVATE SAVEOPTIM_FIXTURES="${PROJECT_SOURCE_DIR}/tests/filters")
pixmora_discover_tests(saveoptim_tests)
