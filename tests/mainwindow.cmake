# The main window: the block cycle against recording actions.
tv_add_test(test_block_cycle test_block_cycle.cpp)
