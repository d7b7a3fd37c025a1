# Where an installed Tovanek keeps its parts, relative to its prefix, and the rules that put programs
# there. Everything is found relative to the program or the driver, so any prefix works.
include(GNUInstallDirs)

# The IIO plugin is the driver's private part: in a folder of its own beside the driver, both when
# installed and in the build tree.
set(TOVANEK_PLUGIN_SUBDIR tovanek)
set(TOVANEK_INSTALL_PLUGINDIR ${CMAKE_INSTALL_LIBDIR}/${TOVANEK_PLUGIN_SUBDIR})
# The driver as the program sees it once installed: a path relative to the program's own folder.
file(RELATIVE_PATH TOVANEK_LIBDIR_FROM_BINDIR ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})

# The panel file, compiled into the target as the Qt resource :/tovanek/Tovanek.ui. Qt is found here,
# at the top, because the resource's targets must be visible to every folder that links the program.
find_package(Qt6 REQUIRED COMPONENTS Core)
function(tovanek_add_panel_resource target)
  qt_add_resources(${target} tovanek_panel PREFIX /tovanek BASE ${PROJECT_SOURCE_DIR}/resources
                   FILES ${PROJECT_SOURCE_DIR}/resources/Tovanek.ui)
endfunction()

# Installs a program together with its manual page resources/man/<program>.1, when there is one.
function(tovanek_install_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set(page ${PROJECT_SOURCE_DIR}/resources/man/${target}.1)
  if(EXISTS ${page})
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endfunction()
