/* Kelzi: intra-frame 8x8-DCT video codec library, public C interface. */
#ifndef KELZI_H
#define KELZI_H

#include <stdint.h>

#if defined(KELZI_BUILDING_LIBRARY)
#define KEL_API __attribute__((visibility("default")))
#else
#define KEL_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Library lifetime -------------------------------------------------- */

/* Prepares the library once; 0 when ready (also when it already was). */
KEL_API int32_t KEL_Initialize(void);
/* Does nothing: the library stays initialised and usable. */
KEL_API void KEL_Finalize(void);
/* Writes the version to each pointer that is not null. */
KEL_API void KEL_GetVersion(uint32_t* major, uint32_t* minor, uint32_t* patch, uint32_t* build,
                            char* releaseType);
/* Writes the text of a status code; `text` must hold at least 80 characters. */
KEL_API void KEL_GetErrorString(int32_t code, char* text);

#ifdef __cplusplus
}
#endif

#endif /* KELZI_H */
