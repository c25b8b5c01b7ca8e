# The miniSEED export: read back by libmseed and by mseed2sac, codes and
# settings, the window's button. The clock's zone is Rome's, whose autumn
# hour the tests cross.
tv_add_test(test_mseed_export test_mseed_export.cpp)
target_link_libraries(test_mseed_export PRIVATE daygen_core)
tv_add_test(test_mseed_codes test_mseed_codes.cpp)
target_link_libraries(test_mseed_codes PRIVATE daygen_core)
target_compile_definitions(test_mseed_codes PRIVATE GIORNATA_EXE="$<TARGET_FILE:terravigil-giornata>")
add_dependencies(test_mseed_codes terravigil-giornata)
tv_add_test(test_mseed_window test_mseed_window.cpp)
target_link_libraries(test_mseed_window PRIVATE daygen_core)
foreach(t test_mseed_export test_mseed_codes test_mseed_window)
  set_tests_properties(${t} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;TZ=Europe/Rome")
endforeach()
