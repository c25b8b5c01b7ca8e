# The main window's shell: status bar, settings failures, installation.
tv_add_test(test_status test_status.cpp)
tv_add_test(test_settings_failures test_settings_failures.cpp)
