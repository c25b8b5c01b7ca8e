# The live waterfall: history and scales, picture, window.
tv_add_test(test_waterfall_history test_waterfall_history.cpp)
tv_add_test(test_waterfall_picture test_waterfall_picture.cpp)
tv_add_test(test_waterfall_window test_waterfall_window.cpp)
