# on-screen controls: target_sources(vehicle PRIVATE ${CMAKE_CURRENT_LIST_DIR}/File.cpp ...)
