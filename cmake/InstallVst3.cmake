# cmake -DBUNDLE=<path of Quiravelmont.vst3> -P InstallVst3.cmake
# Copies the bundle to ~/.vst3/Quiravelmont.vst3, where Linux VST3 hosts look for plug-ins, in place of
# any older copy there. Nothing else in the home folder is written.
if(NOT BUNDLE)
    message(FATAL_ERROR "InstallVst3.cmake: BUNDLE names no bundle")
endif()
# The path may be spelt with ".." steps (the framework knows the bundle as its binary's folder two levels
# up): copying such a path would copy a folder named ".." instead of the bundle.
get_filename_component(bundle "${BUNDLE}" ABSOLUTE)
if(NOT IS_DIRECTORY "${bundle}/Contents")
    message(FATAL_ERROR "InstallVst3.cmake: ${bundle} is not a VST3 bundle (no Contents folder)")
endif()

set(installed "$ENV{HOME}/.vst3/Quiravelmont.vst3")
file(REMOVE_RECURSE "${installed}")
file(MAKE_DIRECTORY "${installed}")
# The trailing slash copies the bundle's content, so the copy has this name whatever the source's.
file(COPY "${bundle}/" DESTINATION "${installed}")
message(STATUS "Installed ${installed}")
