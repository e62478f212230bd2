# cmake -DFILE=ffpxc.dll -P check_room.cmake: the template's marker stands
# exactly once in it (Make puts its block at the last one).
file(STRINGS "${FILE}" texts REGEX "FFCD")
set(count 0)
foreach(text IN LISTS texts)
  string(REGEX MATCHALL "FFCD" found "${text}")
  list(LENGTH found n)
  math(EXPR count "${count} + ${n}")
endforeach()
if(NOT count EQUAL 1)
  file(REMOVE "${FILE}")
  message(FATAL_ERROR "${FILE}: the marker stands ${count} times, not once")
endif()
