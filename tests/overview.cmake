# The day overview: summary, outputs and command line, window.
tv_add_test(test_overview_summary test_overview_summary.cpp)
target_link_libraries(test_overview_summary PRIVATE daygen_core)
tv_add_test(test_overview_output test_overview_output.cpp)
target_link_libraries(test_overview_output PRIVATE daygen_core)
target_compile_definitions(test_overview_output PRIVATE GIORNATA_EXE="$<TARGET_FILE:terravigil-giornata>")
add_dependencies(test_overview_output terravigil-giornata)
tv_add_test(test_overview_window test_overview_window.cpp)
target_link_libraries(test_overview_window PRIVATE daygen_core)
