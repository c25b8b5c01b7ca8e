# The archive: a second update over unchanged days, and the window opening a year.
add_executable(bench_archive bench_archive.cpp)
target_link_libraries(bench_archive PRIVATE terravigil_core daygen_core)
target_compile_options(bench_archive PRIVATE -Wall -Wextra)
