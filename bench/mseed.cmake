# The miniSEED export of a whole day against grep: time, size, peak memory.
tv_add_bench(bench_mseed bench_mseed.cpp)
target_link_libraries(bench_mseed PRIVATE daygen_core)
