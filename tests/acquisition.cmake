# Live acquisition: decoder, port names, day files; serial link and recorder
# through the main window against the board simulator on a pseudo-terminal.
tv_add_test(test_acq_decoder test_acq_decoder.cpp)
target_link_libraries(test_acq_decoder PRIVATE boardsim_core)
tv_add_test(test_acq_link test_acq_link.cpp)
target_link_libraries(test_acq_link PRIVATE boardsim_core)
tv_add_test(test_acq_record test_acq_record.cpp)
target_link_libraries(test_acq_record PRIVATE boardsim_core)
tv_add_test(test_acq_station test_acq_station.cpp)
target_link_libraries(test_acq_station PRIVATE boardsim_core)
tv_add_test(test_acq_midnight test_acq_midnight.cpp)
target_link_libraries(test_acq_midnight PRIVATE boardsim_core)
tv_add_test(test_acq_arrivals test_acq_arrivals.cpp)
target_link_libraries(test_acq_arrivals PRIVATE boardsim_core)
