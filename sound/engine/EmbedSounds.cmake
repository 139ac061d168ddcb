# Writes OUTPUT, a C++ source defining EmbeddedSound(id) over the files SOUNDS (<id>.wav paths
# separated by |), one byte array per file.
string(REPLACE "|" ";" SOUNDS "${SOUNDS}")
set(body "")
set(cases "")
foreach(path IN LISTS SOUNDS)
  get_filename_component(id "${path}" NAME_WE)
  file(READ "${path}" hex HEX)
  string(LENGTH "${hex}" hexLength)
  math(EXPR bytes "${hexLength} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," hex "${hex}")
  string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" hex "${hex}")
  string(APPEND body "const std::uint8_t kSound${id}[${bytes}] = {\n${hex}};\n\n")
  string(APPEND cases "    case ${id}: return kSound${id};\n")
endforeach()
file(WRITE "${OUTPUT}.tmp" "// Generated from res/sounds by EmbedSounds.cmake; do not edit.
#include \"EmbeddedSounds.h\"

namespace {

${body}}  // namespace

std::span<const std::uint8_t> EmbeddedSound(int id)
{
    switch (id) {
${cases}    default: return {};
    }
}
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
