# kvizor-check: checks a round's files the evening before the game, and
# prints or saves the evening the game's journal holds.
# (included from src/CMakeLists.txt, after kvizor_pure)

# check/: the checking itself, shared by the program and its tests.
add_library(kvizor_check STATIC
    ${CMAKE_CURRENT_LIST_DIR}/roundcheck.cpp
    ${CMAKE_CURRENT_LIST_DIR}/visibletext.cpp
    ${CMAKE_CURRENT_LIST_DIR}/csvtable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/roundwriter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tableimport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/eveningexport.cpp
)
# Qt Core only: how much of a text its label shows is asked of the caller.
target_link_libraries(kvizor_check PUBLIC kvizor_pure)

# check/pictures/: the round's pictures, read as the window reads them (Qt Gui); the clips'
# listing tells which files of the folder are not the pictures' business.
add_library(kvizor_check_pictures STATIC ${CMAKE_CURRENT_LIST_DIR}/pictures/picturecheck.cpp)
target_link_libraries(kvizor_check_pictures PUBLIC kvizor_check kvizor_layout kvizor_clips)

# check/clips/: a music round's clips, decoded as the game decodes them.
add_library(kvizor_check_clips STATIC
    ${CMAKE_CURRENT_LIST_DIR}/clips/clipcheck.cpp
    ${CMAKE_CURRENT_LIST_DIR}/clips/clipmeasure.cpp
)
target_link_libraries(kvizor_check_clips PUBLIC kvizor_check_pictures kvizor_clips)

qt_add_executable(kvizor-check ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(kvizor-check PRIVATE kvizor_check kvizor_layout kvizor_check_pictures kvizor_check_clips)
install(TARGETS kvizor-check RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
