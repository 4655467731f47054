find_package(Qt6 REQUIRED COMPONENTS Widgets)
add_library(sealwick_safe_page STATIC
  ${CMAKE_CURRENT_LIST_DIR}/SafePage.h
  ${CMAKE_CURRENT_LIST_DIR}/SafePage.cpp
)
set_target_properties(sealwick_safe_page PROPERTIES AUTOMOC ON)
target_link_libraries(sealwick_safe_page PUBLIC sealwick_core Qt6::Widgets)
