# SPDX-License-Identifier: GPL-3.0-or-later
# What the Windows programs carry inside: the emblem as icons (drawn from
# data/zelandra.svg at build time, for the Windows kit reads no SVG), Qt's Spanish
# translation, and each .exe's own icon, version information and manifest.
# Included by src/CMakeLists.txt, where the targets live.

find_program(ZELANDRA_RSVG rsvg-convert REQUIRED)
find_program(ZELANDRA_ICOTOOL icotool REQUIRED)
find_file(ZELANDRA_QTBASE_ES qtbase_es.qm PATHS ${QT_HOST_PATH}/share/qt6/translations
          /usr/share/qt6/translations NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)

set(iconos ${CMAKE_CURRENT_BINARY_DIR}/iconos)
set(svg ${PROJECT_SOURCE_DIR}/data/zelandra.svg)
set(pngs)
foreach(lado 16 24 32 48 64 128 256)
  add_custom_command(
    OUTPUT ${iconos}/zelandra-${lado}.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${iconos}
    COMMAND ${ZELANDRA_RSVG} -w ${lado} -h ${lado} -o ${iconos}/zelandra-${lado}.png ${svg}
    DEPENDS ${svg})
  list(APPEND pngs ${iconos}/zelandra-${lado}.png)
endforeach()
# The .exe's icon: every size, the largest stored as PNG as Windows expects.
add_custom_command(
  OUTPUT ${iconos}/zelandra.ico
  COMMAND ${ZELANDRA_ICOTOOL} -c -o ${iconos}/zelandra.ico ${iconos}/zelandra-16.png
          ${iconos}/zelandra-24.png ${iconos}/zelandra-32.png ${iconos}/zelandra-48.png
          ${iconos}/zelandra-64.png ${iconos}/zelandra-128.png -r ${iconos}/zelandra-256.png
  DEPENDS ${pngs})

qt_add_resources(zelandra_window "icono" PREFIX "/zelandra" BASE ${iconos} FILES ${pngs})
get_filename_component(carpeta_traducciones ${ZELANDRA_QTBASE_ES} DIRECTORY)
qt_add_resources(zelandra_window "traducciones" PREFIX "/traducciones"
                 BASE ${carpeta_traducciones} FILES ${ZELANDRA_QTBASE_ES})

# Version information and manifest of each program, from one template.
function(zelandra_recursos_exe destino descripcion)
  set(ZELANDRA_EXE ${destino})
  set(ZELANDRA_DESCRIPCION ${descripcion})
  set(ZELANDRA_ICO ${iconos}/zelandra.ico)
  set(ZELANDRA_MANIFIESTO ${CMAKE_CURRENT_BINARY_DIR}/${destino}.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/programa.manifest.in
                 ${ZELANDRA_MANIFIESTO} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/programa.rc.in
                 ${CMAKE_CURRENT_BINARY_DIR}/${destino}.rc @ONLY)
  target_sources(${destino} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${destino}.rc)
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${destino}.rc PROPERTIES
                              OBJECT_DEPENDS "${iconos}/zelandra.ico;${ZELANDRA_MANIFIESTO}")
endfunction()
