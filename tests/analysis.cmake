# The analysis window: the transform reader and the charts on their own, the
# window through its controls.
tv_add_test(test_analysis_reader test_analysis_reader.cpp)
tv_add_test(test_analysis_window test_analysis_window.cpp)
target_link_libraries(test_analysis_window PRIVATE daygen_core)
tv_add_test(test_analysis_charts test_analysis_charts.cpp)
tv_add_test(test_analysis_window_files test_analysis_window_files.cpp)
