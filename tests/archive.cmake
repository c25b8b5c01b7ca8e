# The archive of days: catalogue, anomalies, command line, window.
foreach(t test_archive_catalog test_archive_anomalies)
  tv_add_test(${t} ${t}.cpp)
  target_link_libraries(${t} PRIVATE daygen_core)
endforeach()
