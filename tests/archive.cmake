# The archive of days: catalogue, anomalies, command line, window.
foreach(t test_archive_catalog test_archive_anomalies)
  tv_add_test(${t} ${t}.cpp)
  target_link_libraries(${t} PRIVATE daygen_core)
endforeach()
tv_add_test(test_archive_cli test_archive_cli.cpp)
target_link_libraries(test_archive_cli PRIVATE daygen_core)
target_compile_definitions(test_archive_cli PRIVATE ARCHIVIO_EXE="$<TARGET_FILE:terravigil-archivio>")
add_dependencies(test_archive_cli terravigil-archivio)
