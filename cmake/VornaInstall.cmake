# Installation into the usual places (GNUInstallDirs) and the Debian package (cpack -G DEB).
# packaging/check-package.sh builds, validates, installs and removes the package.

set(VORNA_APP_ID org.vorna.Vorna)
set(VORNA_MAINTAINER "The VORNA developers <vorna@example.org>"
    CACHE STRING "Maintainer named in the Debian package and its changelog")

set(_vorna_pkg ${PROJECT_SOURCE_DIR}/packaging)
set(_vorna_gen ${PROJECT_BINARY_DIR}/packaging)
set(_vorna_share ${CMAKE_INSTALL_DATADIR}/vorna)
set(_vorna_docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/vorna)
# Paths the man pages name, as installed.
set(DATADIR ${CMAKE_INSTALL_FULL_DATADIR})

find_program(VORNA_GZIP gzip REQUIRED)
find_program(VORNA_RSVG_CONVERT rsvg-convert)

# Texts that carry the version or the install paths: made from their templates at configure
# time, so the version has one source (project()).
configure_file(${_vorna_pkg}/${VORNA_APP_ID}.metainfo.xml.in
               ${_vorna_gen}/${VORNA_APP_ID}.metainfo.xml @ONLY)
configure_file(${_vorna_pkg}/debian/changelog.in ${_vorna_gen}/changelog @ONLY)

# Debian wants man pages and the changelog compressed, reproducibly (-n: no name, no time).
set(_vorna_gz_outputs)
function(vorna_gzip_file in out)
    add_custom_command(OUTPUT ${out}
        COMMAND ${VORNA_GZIP} -9n -c ${in} > ${out}
        DEPENDS ${in} VERBATIM)
    set(_vorna_gz_outputs ${_vorna_gz_outputs} ${out} PARENT_SCOPE)
endfunction()
vorna_gzip_file(${_vorna_gen}/changelog ${_vorna_gen}/changelog.gz)
set(_vorna_man_pages vorna-cli)
if(VORNA_BUILD_GUI)
    list(APPEND _vorna_man_pages vorna)
endif()
foreach(page IN LISTS _vorna_man_pages)
    configure_file(${_vorna_pkg}/man/${page}.1 ${_vorna_gen}/${page}.1 @ONLY)
    vorna_gzip_file(${_vorna_gen}/${page}.1 ${_vorna_gen}/${page}.1.gz)
endforeach()

# Bitmap icons rendered from the one SVG.
set(_vorna_icon_sizes 48 128 256)
set(_vorna_png_outputs)
if(VORNA_BUILD_GUI AND VORNA_RSVG_CONVERT)
    foreach(size IN LISTS _vorna_icon_sizes)
        set(png ${_vorna_gen}/icons/${size}/${VORNA_APP_ID}.png)
        add_custom_command(OUTPUT ${png}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${_vorna_gen}/icons/${size}
            COMMAND ${VORNA_RSVG_CONVERT} -w ${size} -h ${size}
                    -o ${png} ${_vorna_pkg}/icons/${VORNA_APP_ID}.svg
            DEPENDS ${_vorna_pkg}/icons/${VORNA_APP_ID}.svg VERBATIM)
        list(APPEND _vorna_png_outputs ${png})
    endforeach()
elseif(VORNA_BUILD_GUI)
    message(WARNING "rsvg-convert (librsvg2-bin) not found: only the scalable icon is installed")
endif()
add_custom_target(vorna_install_files ALL DEPENDS ${_vorna_gz_outputs} ${_vorna_png_outputs})

# Programs and the library.
install(TARGETS vorna-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS pekto LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${PROJECT_SOURCE_DIR}/src/pekto/pekto.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

if(VORNA_BUILD_GUI)
    install(TARGETS vorna RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    # The program looks for its guide under the data folder (see HelpWindow).
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/manual/ DESTINATION ${_vorna_share}/manual)
    install(FILES ${_vorna_pkg}/${VORNA_APP_ID}.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${_vorna_pkg}/vorna-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
            RENAME ${VORNA_APP_ID}.xml)
    install(FILES ${_vorna_gen}/${VORNA_APP_ID}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    install(FILES ${_vorna_pkg}/icons/${VORNA_APP_ID}.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    foreach(png IN LISTS _vorna_png_outputs)
        get_filename_component(size_dir ${png} DIRECTORY)
        get_filename_component(size ${size_dir} NAME)
        install(FILES ${png}
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
endif()
foreach(page IN LISTS _vorna_man_pages)
    install(FILES ${_vorna_gen}/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
# A template: the vendor and product IDs are the user's to fill in (docs/USB.md).
install(FILES ${_vorna_pkg}/udev/70-vorna-dpp.rules DESTINATION ${_vorna_share}/udev)
install(FILES ${PROJECT_SOURCE_DIR}/examples/fe55.mca ${PROJECT_SOURCE_DIR}/examples/k-lines.lib
        DESTINATION ${_vorna_share}/examples)
install(FILES ${_vorna_pkg}/debian/copyright ${_vorna_gen}/changelog.gz
        DESTINATION ${_vorna_docdir})
install(FILES ${_vorna_pkg}/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME vorna)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorna)
set(CPACK_PACKAGE_VENDOR "The VORNA developers")
set(CPACK_PACKAGE_CONTACT "${VORNA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "acquisition and analysis of pulse-height spectra")
# The long description; CPack puts the summary above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "VORNA acquires spectra from Kestrel-family multichannel analyzers over a
serial line and from DPPs over USB, as used in X-ray fluorescence and gamma
spectroscopy. It analyses them with regions of interest and a Gaussian fit,
energy calibration, peak search, smoothing, spectrum arithmetic and element
line libraries, and stores them in its text spectrum format (.mca, .mcs).

The package also holds vorna-cli, which runs the same analysis on spectrum
files for batch work, and libpekto, a small C library of spectrum routines.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VORNA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its platform plugin at run time: no library dependency names it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# shlibs for libpekto. CPack also adds ldconfig calls to postinst/postrm; the trigger is what
# Debian asks for.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${_vorna_pkg}/debian/triggers)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
