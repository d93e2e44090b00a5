# cmake -DPROGRAM=... -DPLUGINS=... -DDIR=... -P WithoutWaylandPlugin.cmake
#
# Makes DIR/QuorvaneSEZ, a copy of PROGRAM that starts as on a machine without
# qt6-wayland: its qt.conf points Qt at DIR/plugins, which links every plugin
# of Qt's folder PLUGINS except the Wayland platform plugins.
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR}/plugins/platforms)
file(GLOB kinds LIST_DIRECTORIES true ${PLUGINS}/*)
foreach(kind IN LISTS kinds)
  get_filename_component(name ${kind} NAME)
  if(NOT name STREQUAL "platforms")
    file(CREATE_LINK ${kind} ${DIR}/plugins/${name} SYMBOLIC)
  endif()
endforeach()
file(GLOB platforms ${PLUGINS}/platforms/*)
foreach(platform IN LISTS platforms)
  get_filename_component(name ${platform} NAME)
  if(NOT name MATCHES "wayland")
    file(CREATE_LINK ${platform} ${DIR}/plugins/platforms/${name} SYMBOLIC)
  endif()
endforeach()
file(COPY ${PROGRAM} DESTINATION ${DIR})
file(WRITE ${DIR}/qt.conf "[Paths]\nPlugins = plugins\n")
