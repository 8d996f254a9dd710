target_sources(game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AdRequestRule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AdsManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BannerClass.cpp
)
