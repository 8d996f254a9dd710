# render data for the front end: target_sources(engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/File.cpp ...)
