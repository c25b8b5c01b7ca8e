# Playback: the replay logic on its own; the panel through the main window
# on small day files; against the board simulator on a pseudo-terminal.
tv_add_test(test_playback_session test_playback_session.cpp)
tv_add_test(test_playback_panel test_playback_panel.cpp)
target_link_libraries(test_playback_panel PRIVATE daygen_core)
# Against the board simulator on a pseudo-terminal.
tv_add_test(test_playback_live test_playback_live.cpp)
target_link_libraries(test_playback_live PRIVATE boardsim_core)
