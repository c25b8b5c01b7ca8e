# Playback of a whole day through the main window: LOAD against grep, index
# memory, replay rate at the fastest pace.
tv_add_bench(bench_playback bench_playback.cpp)
target_link_libraries(bench_playback PRIVATE daygen_core)
