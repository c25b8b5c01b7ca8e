tv_add_test(test_sim_generators test_sim_generators.cpp)
tv_add_test(test_sim_panel test_sim_panel.cpp)
tv_add_test(test_sim_auto test_sim_auto.cpp)
tv_add_test(test_sim_import test_sim_import.cpp)
