find_package(Qt6 REQUIRED COMPONENTS Widgets)
add_library(sealwick_safe_page STATIC
  ${CMAKE_CURRENT_LIST_DIR}/SafePage.h
  ${CMAKE_CURRENT_LIST_DIR}/SafePage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SafePageHandlers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SafePageClipboard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SafePageFind.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SafePageExport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SafePageSaving.cpp
)
set_target_properties(sealwick_safe_page PROPERTIES AUTOMOC ON)
# The dialogs and the window's controls (memo, radio group, splitter) come
# from the window's library, which links this one in turn.
target_link_libraries(sealwick_safe_page PUBLIC sealwick_core Qt6::Widgets $<TARGET_NAME_IF_EXISTS:sealwick_window>)
