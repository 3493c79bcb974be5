# What `cmake --install` lays out under the prefix:
#   bin/vantrel-host, lib/libVantrel.so, lib/libVantrelPlatform.so, plugins/ (the samples),
#   include/vantrel/   the public headers, in their source-tree folders, so that their includes hold as they are,
#   lib/cmake/Vantrel/ the package: Vantrel::Plugin (C headers only), Vantrel::Platform, Vantrel::Vantrel.
# The host finds the module as lib/libVantrel.so and the samples in plugins/ beside its own bin/, as in the build
# folder; so these folders are fixed, whatever the system's conventions for a prefix would be.

include(CMakePackageConfigHelpers)

set(VANTREL_INSTALL_BINDIR bin)
set(VANTREL_INSTALL_LIBDIR lib)
set(VANTREL_INSTALL_INCLUDEDIR include/vantrel)
set(VANTREL_INSTALL_CMAKEDIR ${VANTREL_INSTALL_LIBDIR}/cmake/Vantrel)

# The headers that plug-ins and embedding applications include, whole folders.
set(VANTREL_PUBLIC_HEADER_FOLDERS API/Inc/Plugin API/Inc/Filter API/Inc/Support API/Inc/Keyframe)

# Collects into OUT every header of the source tree that the headers in FILES include, directly or through others.
# An include is looked up beside the including file, then from the source root; one that is found in neither (a
# system header) is not followed.
function(vantrel_included_headers OUT)
    set(_pending ${ARGN})
    set(_seen)
    while(_pending)
        list(POP_FRONT _pending _file)
        if(_file IN_LIST _seen)
            continue()
        endif()
        list(APPEND _seen ${_file})
        file(STRINGS ${PROJECT_SOURCE_DIR}/${_file} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
        cmake_path(GET _file PARENT_PATH _folder)
        foreach(_line IN LISTS _lines)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" _name "${_line}")
            if(EXISTS ${PROJECT_SOURCE_DIR}/${_folder}/${_name})
                set(_found ${_folder}/${_name})
            elseif(EXISTS ${PROJECT_SOURCE_DIR}/${_name})
                set(_found ${_name})
            else()
                continue()
            endif()
            cmake_path(NORMAL_PATH _found)
            list(APPEND _pending ${_found})
        endforeach()
    endwhile()
    set(${OUT} ${_seen} PARENT_SCOPE)
endfunction()

set(_public_headers)
foreach(_folder IN LISTS VANTREL_PUBLIC_HEADER_FOLDERS)
    file(GLOB _headers RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${_folder}/*.h)
    list(APPEND _public_headers ${_headers})
endforeach()
vantrel_included_headers(_installed_headers ${_public_headers})
# An edited include changes the list, so editing any of these headers configures again.
list(TRANSFORM _installed_headers PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE _watched)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_watched})
foreach(_header IN LISTS _installed_headers)
    cmake_path(GET _header PARENT_PATH _folder)
    install(FILES ${_header} DESTINATION ${VANTREL_INSTALL_INCLUDEDIR}/${_folder} COMPONENT Development)
endforeach()

# Plug-ins include these by their bare names ("EffectInData.h"), as the samples do.
add_library(VantrelPlugin INTERFACE)
target_include_directories(VantrelPlugin INTERFACE $<INSTALL_INTERFACE:${VANTREL_INSTALL_INCLUDEDIR}/API/Inc/Plugin>)
target_compile_features(VantrelPlugin INTERFACE c_std_11)
set_target_properties(VantrelPlugin PROPERTIES EXPORT_NAME Plugin)

target_include_directories(VantrelPlatform PUBLIC $<INSTALL_INTERFACE:${VANTREL_INSTALL_INCLUDEDIR}>)
# The module's public headers include the platform's, so its users build against both.
target_link_libraries(Vantrel INTERFACE VantrelPlatform)
set_target_properties(VantrelPlatform PROPERTIES EXPORT_NAME Platform INSTALL_RPATH "$ORIGIN")
set_target_properties(Vantrel PROPERTIES INSTALL_RPATH "$ORIGIN")
set_target_properties(vantrel-host PROPERTIES INSTALL_RPATH "$ORIGIN/../${VANTREL_INSTALL_LIBDIR}")

install(TARGETS vantrel-host RUNTIME DESTINATION ${VANTREL_INSTALL_BINDIR} COMPONENT Runtime)
install(TARGETS VantrelPlatform Vantrel EXPORT VantrelTargets
        LIBRARY DESTINATION ${VANTREL_INSTALL_LIBDIR} COMPONENT Runtime)
install(TARGETS VantrelPlugin EXPORT VantrelPluginTargets)

# Plug-in authors need nothing but a C compiler, so their targets load apart from the C++ ones, which need Boost.
install(EXPORT VantrelPluginTargets NAMESPACE Vantrel:: DESTINATION ${VANTREL_INSTALL_CMAKEDIR} COMPONENT Development)
install(EXPORT VantrelTargets NAMESPACE Vantrel:: DESTINATION ${VANTREL_INSTALL_CMAKEDIR} COMPONENT Development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/VantrelConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/VantrelConfig.cmake INSTALL_DESTINATION ${VANTREL_INSTALL_CMAKEDIR})
install(FILES ${PROJECT_BINARY_DIR}/VantrelConfig.cmake DESTINATION ${VANTREL_INSTALL_CMAKEDIR}
        COMPONENT Development)
