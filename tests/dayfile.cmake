# The day-file layer: line kinds and fields, reader, fast pass, index.
tv_add_test(test_dayfile test_dayfile.cpp)
target_link_libraries(test_dayfile PRIVATE daygen_core)
# Every reader on damaged files with over-long lines (tests/data): one answer
# at every read size, start position and chunking.
tv_add_test(test_readers_agree test_readers_agree.cpp)
target_compile_definitions(test_readers_agree PRIVATE TV_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
