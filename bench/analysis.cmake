# The analysis window over a 24-hour day: "Load" against grep, one step at 16384 samples.
tv_add_bench(bench_analysis bench_analysis.cpp)
target_link_libraries(bench_analysis PRIVATE daygen_core)
