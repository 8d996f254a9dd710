# interface model, animators and particles: target_sources(engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/File.cpp ...)
