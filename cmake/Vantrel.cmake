# Shared helpers for the folders' own CMakeLists.txt files.

# Adds every .cpp file of the calling folder (not below it) to TARGET.
function(vantrel_folder_sources TARGET)
    file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    target_sources(${TARGET} PRIVATE ${_sources})
endfunction()

# One GoogleTest executable per test folder, made of every .cpp file in it.
function(vantrel_folder_test NAME)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT _sources)
        return()
    endif()
    add_executable(${NAME} ${_sources})
    target_link_libraries(${NAME} PRIVATE VantrelPlatform GTest::gtest GTest::gtest_main GTest::gmock ${ARG_LIBS})
    target_include_directories(${NAME} PRIVATE ${PROJECT_SOURCE_DIR}/Tests)
    set_target_properties(${NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_test(NAME ${NAME} COMMAND ${NAME} --gtest_brief=1)
    set_tests_properties(${NAME} PROPERTIES TIMEOUT 600)
endfunction()

# Adds every folder below the calling one that has a CMakeLists.txt, so new folders join the build by themselves.
function(vantrel_add_subfolders)
    file(GLOB _dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
    foreach(_dir IN LISTS _dirs)
        if(IS_DIRECTORY ${_dir} AND EXISTS ${_dir}/CMakeLists.txt)
            add_subdirectory(${_dir})
        endif()
    endforeach()
endfunction()
