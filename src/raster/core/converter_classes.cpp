/*
 * Maps class ids to their family or printable name by expanding the header's class lists with a
 * different KELZI_CASE each time, so a new list entry reaches the enum and these switches
 * together.
 */
#include "raster/core/converter_classes.h"

namespace kelzi {

WriterFamily writerFamilyOf(WriterClass cls) {
  switch (cls) {
#define KELZI_CASE(name, family) \
  case WriterClass::name:        \
    return WriterFamily::family;
    KELZI_WRITER_CLASSES(KELZI_CASE)
#undef KELZI_CASE
    case WriterClass::None:
      break;
  }
  // Also reached by a value outside the enum, since the switch has no default.
  return WriterFamily::None;
}

ReaderFamily readerFamilyOf(ReaderClass cls) {
  switch (cls) {
#define KELZI_CASE(name, family) \
  case ReaderClass::name:        \
    return ReaderFamily::family;
    KELZI_READER_CLASSES(KELZI_CASE)
#undef KELZI_CASE
    case ReaderClass::None:
      break;
  }
  return ReaderFamily::None;
}

const char* writerClassName(WriterClass cls) {
  switch (cls) {
// Stringizing yields a literal with static storage, so callers must not free the pointer.
#define KELZI_CASE(name, family) \
  case WriterClass::name:        \
    return #name;
    KELZI_WRITER_CLASSES(KELZI_CASE)
#undef KELZI_CASE
    case WriterClass::None:
      break;
  }
  return "none";
}

const char* readerClassName(ReaderClass cls) {
  switch (cls) {
#define KELZI_CASE(name, family) \
  case ReaderClass::name:        \
    return #name;
    KELZI_READER_CLASSES(KELZI_CASE)
#undef KELZI_CASE
    case ReaderClass::None:
      break;
  }
  return "none";
}

}  // namespace kelzi
