# cmake -DBUNDLE=<path of Quiravelmont.vst3> -P InstallVst3.cmake
# Copies the bundle into ~/.vst3, where Linux VST3 hosts look for plug-ins.
set(target "$ENV{HOME}/.vst3")
file(MAKE_DIRECTORY "${target}")
file(REMOVE_RECURSE "${target}/Quiravelmont.vst3")
file(COPY "${BUNDLE}" DESTINATION "${target}")
message(STATUS "Installed ${target}/Quiravelmont.vst3")
