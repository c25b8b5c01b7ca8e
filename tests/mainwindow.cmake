# The main window: the block cycle against recording actions.
tv_add_test(test_block_cycle test_block_cycle.cpp)
tv_add_test(test_mainwindow_size test_mainwindow_size.cpp)
tv_add_test(test_windowplace test_windowplace.cpp)
