# The unattended station: a stop by a signal, run against a child process
# that is the program with a recording on a pseudo-terminal.
add_executable(station_child station_child.cpp)
target_link_libraries(station_child PRIVATE terravigil_core)
target_compile_options(station_child PRIVATE -Wall -Wextra)
tv_add_test(test_station_signal test_station_signal.cpp)
target_link_libraries(test_station_signal PRIVATE boardsim_core)
target_compile_definitions(test_station_signal PRIVATE STATION_CHILD="$<TARGET_FILE:station_child>")
add_dependencies(test_station_signal station_child)
