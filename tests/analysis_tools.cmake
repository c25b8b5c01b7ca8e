# The analysis window's tools on their own: the data check of a day file
# and the test workbook.
tv_add_test(test_analysis_check test_analysis_check.cpp)
target_link_libraries(test_analysis_check PRIVATE daygen_core)
tv_add_test(test_analysis_workbook test_analysis_workbook.cpp)
# The charts and tools through the window's controls.
tv_add_test(test_analysis_window_charts test_analysis_window_charts.cpp)
