# Checks that a scale's intervals (six or seven steps from the tonic, a scale with a
# degree left out included) are written only in core/theory/MusicTheoryTables.h, so
# the tables and algorithms that walk a scale cannot drift apart.
#
#   cmake -DSOURCE_DIR=<repository> -P QuilloOneScaleTable.cmake

if(NOT DEFINED SOURCE_DIR)
    message(FATAL_ERROR "QuilloOneScaleTable.cmake needs -DSOURCE_DIR=...")
endif()

include("${CMAKE_CURRENT_LIST_DIR}/QuilloSourceLines.cmake")
set(step ",[ \t]*(1[01]|[1-9])")
# A scale of six or more tones reaches past the fifth; counting orders and layouts do not.
set(top ",[ \t]*(1[01]|[89])")
quillo_source_lines(found count ROOT "${SOURCE_DIR}" FOLDERS app core library registry master ui receiver mcp
                    PATTERN "[{][ \t]*0${step}${step}${step}${step}(${step})?${top}[ \t]*[}]")
list(FILTER found EXCLUDE REGEX "^core/theory/MusicTheoryTables\\.h: ")
# The keyboard's white keys are a layout, not a scale.
list(FILTER found EXCLUDE REGEX "^ui/keyshift/RootKeyStrip\\.h: .*WHITE_SEMITONES")
if(found)
    string(REPLACE ";" "\n  " text "${found}")
    message(FATAL_ERROR "Scale intervals written outside MidiAlgorithms::ScaleSteps:\n  ${text}")
endif()
message(STATUS "${count} files take their scale intervals from MidiAlgorithms::ScaleSteps")
