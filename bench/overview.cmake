# The day overview over a whole day against grep, and its peak memory.
tv_add_bench(bench_overview bench_overview.cpp)
target_link_libraries(bench_overview PRIVATE daygen_core)
