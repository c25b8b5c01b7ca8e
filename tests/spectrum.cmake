tv_add_test(test_spectrum_fft test_spectrum_fft.cpp)
tv_add_test(test_spectrum_plot test_spectrum_plot.cpp)
tv_add_test(test_spectrum_windows test_spectrum_windows.cpp)
tv_add_test(test_spectrum_view test_spectrum_view.cpp)
# End to end against the board simulator on a pseudo-terminal.
tv_add_test(test_spectrum_live test_spectrum_live.cpp)
target_link_libraries(test_spectrum_live PRIVATE boardsim_core)
# Pinned pixels of both canvases after a fixed block.
tv_add_test(test_spectrum_pixels test_spectrum_pixels.cpp)
