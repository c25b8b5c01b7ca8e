# Live acquisition: decoder throughput, and a one-hour soak of the whole
# receive and recording path through the main window on a pseudo-terminal.
tv_add_bench(bench_acq_decoder bench_acq_decoder.cpp)
target_link_libraries(bench_acq_decoder PRIVATE boardsim_core)
tv_add_bench(bench_acq_soak bench_acq_soak.cpp)
target_link_libraries(bench_acq_soak PRIVATE boardsim_core)
# Live reception at the line rate: CPU share and wake-ups per second.
tv_add_bench(bench_live_idle bench_live_idle.cpp)
target_link_libraries(bench_live_idle PRIVATE boardsim_core)
