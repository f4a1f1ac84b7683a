# Precompiled headers of a library and of its test executable.
#
#   vantrelle_precompile(<target> <header>...)
#
# Nearly every unit of a library parses the same lower layers and the same
# standard, Boost and third-party headers; parsing them took most of each
# unit's compile time. Parsed once per target instead, a cold build (CI's,
# with no compiler cache) costs a fraction. Headers are given as include
# names, e.g. <Folvex/DAL/Core/Core.h>; every unit of the target sees them,
# so they must stand alone (include what they use).
function(vantrelle_precompile target)
  target_precompile_headers(${target} PRIVATE ${ARGN})
  if(TARGET ${target}_tests)
    target_precompile_headers(${target}_tests PRIVATE ${ARGN})
  endif()
endfunction()
