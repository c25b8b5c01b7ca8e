# Whole-day passes of the day-file layer against grep.
tv_add_bench(bench_dayfile bench_dayfile.cpp)
target_link_libraries(bench_dayfile PRIVATE daygen_core)
# The window conversion of sample lines, each instruction-set variant.
tv_add_bench(bench_samplewindows bench_samplewindows.cpp)
target_link_libraries(bench_samplewindows PRIVATE daygen_core)
