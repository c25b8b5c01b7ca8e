# The day-file layer: line kinds and fields, reader, fast pass, index.
tv_add_test(test_dayfile test_dayfile.cpp)
target_link_libraries(test_dayfile PRIVATE daygen_core)
