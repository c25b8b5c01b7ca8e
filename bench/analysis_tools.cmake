# The data check over a whole day against grep.
tv_add_bench(bench_analysis_check bench_analysis_check.cpp)
target_link_libraries(bench_analysis_check PRIVATE daygen_core)
