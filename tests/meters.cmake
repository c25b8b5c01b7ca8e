tv_add_test(test_meters_levels test_meters_levels.cpp)
tv_add_test(test_meters_filters test_meters_filters.cpp)
tv_add_test(test_meters_gains test_meters_gains.cpp)
# Against the board simulator on a pseudo-terminal.
tv_add_test(test_meters_live test_meters_live.cpp)
target_link_libraries(test_meters_live PRIVATE boardsim_core)
