# The main window's shell: status bar, settings failures, installation.
tv_add_test(test_status test_status.cpp)
tv_add_test(test_settings_failures test_settings_failures.cpp)
# `cmake --install` of this build into a private prefix.
add_test(NAME test_install
         COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DPREFIX=${CMAKE_CURRENT_BINARY_DIR}/install-test
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/install/check_install.cmake)
set_tests_properties(test_install PROPERTIES TIMEOUT 120)
# Every window on a 1280x720 screen whose windows have frames.
tv_add_test(test_window_screen test_window_screen.cpp)
set_tests_properties(test_window_screen PROPERTIES ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_SOURCE_DIR}/data/screen-1280x720.json;LC_ALL=C.UTF-8")
# The Debian package built by cpack from the same install rules, unpacked.
add_test(NAME test_package
         COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DOUT=${CMAKE_CURRENT_BINARY_DIR}/package-test
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/install/check_package.cmake)
set_tests_properties(test_package PROPERTIES TIMEOUT 900)
