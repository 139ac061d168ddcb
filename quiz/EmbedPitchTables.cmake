# Turns the pitch survey's tables (res/pitch/*.tsv) into a source: per soundfont its size in bytes and
# one letter per cell (o ok, f off, w wrong, p pitchless, s silent), program by program.
#   cmake -DMAIN=FILE -DSECOND=FILE -DOUTPUT=FILE -P EmbedPitchTables.cmake
function(read_table path prefix)
  file(STRINGS ${path} lines)
  set(cells "")
  set(bytes 0)
  set(notes "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^# bytes\t([0-9]+)$")
      set(bytes ${CMAKE_MATCH_1})
    elseif(line MATCHES "^# notes\t([0-9]+)-([0-9]+)$")
      set(notes "${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
    elseif(line MATCHES "^[0-9]+\t[0-9]+\t(ok|off|wrong|pitchless|silent)\t")
      string(SUBSTRING ${CMAKE_MATCH_1} 0 1 letter)
      if(CMAKE_MATCH_1 STREQUAL "off")
        set(letter f)
      endif()
      string(APPEND cells ${letter})
    endif()
  endforeach()
  string(LENGTH "${cells}" count)
  if(NOT notes STREQUAL "48 83" OR NOT count EQUAL 4608)
    message(FATAL_ERROR "${path}: expected the 128 programs over notes 48-83, found ${count} cells over ${notes}")
  endif()
  set(${prefix}_CELLS ${cells} PARENT_SCOPE)
  set(${prefix}_BYTES ${bytes} PARENT_SCOPE)
endfunction()

read_table(${MAIN} MAIN)
read_table(${SECOND} SECOND)
file(WRITE ${OUTPUT} "// Generated from res/pitch by quiz/EmbedPitchTables.cmake.
#include \"PitchTableData.h\"

namespace PitchTableData {
const std::uint64_t MAIN_BYTES = ${MAIN_BYTES}ULL;
const std::uint64_t SECOND_BYTES = ${SECOND_BYTES}ULL;
const char MAIN_CELLS[] = \"${MAIN_CELLS}\";
const char SECOND_CELLS[] = \"${SECOND_CELLS}\";
}  // namespace PitchTableData
")
