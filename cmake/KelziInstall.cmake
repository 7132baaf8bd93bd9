include(CMakePackageConfigHelpers)

install(TARGETS kelzi EXPORT KelziTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/kelzi.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT KelziTargets NAMESPACE Kelzi:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Kelzi)

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/KelziConfig.cmake.in
  ${PROJECT_BINARY_DIR}/KelziConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Kelzi)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/KelziConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/KelziConfig.cmake ${PROJECT_BINARY_DIR}/KelziConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Kelzi)

# The pkg-config file finds its prefix from its own place, so the install can
# be relocated (cmake --install --prefix).
file(RELATIVE_PATH KELZI_PC_PREFIX_FROM_PCDIR /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" KELZI_PC_PREFIX_FROM_PCDIR "${KELZI_PC_PREFIX_FROM_PCDIR}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/kelzi.pc.in ${PROJECT_BINARY_DIR}/kelzi.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/kelzi.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
