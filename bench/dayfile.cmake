# Whole-day passes of the day-file layer against grep.
tv_add_bench(bench_dayfile bench_dayfile.cpp)
target_link_libraries(bench_dayfile PRIVATE daygen_core)
