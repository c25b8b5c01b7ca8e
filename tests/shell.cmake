# The main window's shell: status bar, settings failures, installation.
tv_add_test(test_status test_status.cpp)
tv_add_test(test_settings_failures test_settings_failures.cpp)
# `cmake --install` of this build into a private prefix.
add_test(NAME test_install
         COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DPREFIX=${CMAKE_CURRENT_BINARY_DIR}/install-test
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/install/check_install.cmake)
set_tests_properties(test_install PROPERTIES TIMEOUT 120)
