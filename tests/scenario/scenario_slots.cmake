# Read by ctest (not cmake) after the scenario tests are found, from the list
# their discovery leaves in scenario_tests_TESTS. Each scenario has an X server
# and a settings folder of its own, so three may run at once: each holds one of
# three locks, in turn, and says which in PIXMORA_SCENARIO_SLOT. A scenario that
# lays components beside the program (CompsBesideProgram) changes what every
# other one would load: it holds all three locks and runs alone, started
# early (COST) while the other suites' tests fill the processors beside it.
# PIXMORA_SCENARIOS_ALONE lists those scenarios (set by the generated file
# that includes this one).
set(slot 0)
foreach(test IN LISTS scenario_tests_TESTS)
  # ctest reads this file under its old policies: no IN_LIST.
  list(FIND PIXMORA_SCENARIOS_ALONE "${test}" alone)
  if(alone GREATER -1)
    set_tests_properties("${test}" PROPERTIES RESOURCE_LOCK "x_scenario_0;x_scenario_1;x_scenario_2" COST 100)
  else()
    set_tests_properties("${test}" PROPERTIES RESOURCE_LOCK "x_scenario_${slot}"
                                              ENVIRONMENT "PIXMORA_SCENARIO_SLOT=${slot}")
    math(EXPR slot "(${slot} + 1) % 3")
  endif()
endforeach()
