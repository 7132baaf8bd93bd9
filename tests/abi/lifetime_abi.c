/* Loads libkelzi.so by path and checks the lifetime exports through the C
 * prototypes of kelzi.h only. */
#include <dlfcn.h>
#include <limits.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include "abi_check.h"
#include "kelzi.h"

/* The records' layout as a C compiler sees it. */
_Static_assert(offsetof(CompressedParams, compressionId) == 12, "compressionId at 12");
_Static_assert(offsetof(CompressedParams, alphaFlag3) == 56, "alphaFlag3 at 56");
_Static_assert(offsetof(UncompressedParams, blackLevel) == 36, "blackLevel at 36");
/* Offsets 40 and 42 leave exactly two bytes for chromaExcursion, so widening it or adding padding
   stops the build here. */
_Static_assert(offsetof(UncompressedParams, chromaExcursion) == 40, "chromaExcursion at 40");
_Static_assert(offsetof(UncompressedParams, rowBytes2) == 42, "rowBytes2 at 42");
_Static_assert(offsetof(DecodeOperationParams, decodeAlpha) == 16, "decodeAlpha at 16");

/* These pointer types are written out by hand, and dlsym returns a plain void*, so the compiler
   cannot notice when one stops matching the exported function. Change them together with the
   prototypes. */
typedef int32_t (*InitializeFn)(void);
typedef void (*FinalizeFn)(void);
typedef void (*GetVersionFn)(uint32_t*, uint32_t*, uint32_t*, uint32_t*, char*);
typedef void (*GetErrorStringFn)(int32_t, char*);

struct Text {
  int32_t code;
  const char* text;
};

/* Besides the known codes, the last entries pin the fallback text just outside both ranges (1 and
   -46 around 0 to -45, -999 and -1014 around -1000 to -1013) and at the int32_t limits. A new code
   next to a range must replace its neighbour here. */
static const struct Text kTexts[] = {
    {-1000, "An unexpected error occurred"},
    {-1001, "The Compression ID is invalid"},
    {-1002, "The parameters of uncompressed buffer are wrong"},
    {-1003, "The buffer provided is too small"},
    {-1004, "The SDK state is invalid for the operation"},
    {-1005, "The value specified is invalid"},
    {-1006, "The precision of input component type is too low"},
    {-1007, "User data label is wrong"},
    {-1008, "User data size is too big"},
    {-1009, "Data is invalid"},
    {-1010, "The version of parameter structure is incompatible with SDK"},
    {-1011, "Lossless alpha shall be used with 444 RI compression and VBR only"},
    {-1012, "Usage of V3 compressions for V1/2 workflows is prohibited"},
    {-1013, "Alpha is forbidden for LB compression ID"},
    {0, "KELCODEC SUCCESSFUL"},
    {-1, "KELCODEC ERROR in File"},
    {-2, "KELCODEC ERROR in Sequence"},
    {-3, "KELCODEC ERROR in BitStream"},
    {-4, "KELCODEC ERROR Non HD Format"},
    {-5, "KELCODEC ERROR in Huffman Decode"},
    {-6, "KELCODEC ERROR in MBaddress Incr"},
    {-7, "KELCODEC ERROR in Memory Allocation"},
    {-8, "KELCODEC ERROR No Initialization"},
    {-9, "KELCODEC ERROR unsupported bitrate"},
    {-10, "KELCODEC ERROR Misalignment"},
    {-11, "KELCODEC ERROR set event failed"},
    {-12, "KELCODEC ERROR MP wait for event"},
    {-13, "KELCODEC ERROR MP Notify Queue"},
    {-14, "KELCODEC ERROR MP Set Event"},
    {-15, "KELCODEC ERROR Fatal Exception"},
    {-16, "KELCODEC ERROR Decode Mode Not Supported"},
    {-17, "KELCODEC ERROR Encode Buffer Overflow"},
    {-18, "KELCODEC ERROR Encode Mode Not Supported"},
    {-19, "KELCODEC ERROR Input Buffer unaligned"},
    {-20, "KELCODEC ERROR Output Buffer unaligned"},
    {-21, "KELCODEC ERROR Rowbytes Unaligned"},
    {-22, "KELCODEC ERROR RowBytes for Encode unaligned"},
    {-23, "KELCODEC ERROR RowBytes for Decode unaligned"},
    {-24, "KELCODEC ERROR Interfiled gap bytes for Encode unaligned"},
    {-25, "KELCODEC ERROR Interfiled gap bytes for Decode unaligned"},
    {-26, "KELCODEC ERROR VCID Does Not Belong To The List"},
    {-27, "KELCODEC ERROR In Macroblock Indices"},
    {-28, "KELCODEC ERROR CRC Not OK"},
    {-29, "KELCODEC ERROR Invalid Quant Level"},
    {-30, "KELCODEC ERROR Invalid MB Stride"},
    {-31, "KELCODEC ERROR Distortion Type Not Supported"},
    {-32, "KELCODEC ERROR Initialization Failed"},
    {-33, "KELCODEC ERROR In BitCost Computation"},
    {-34, "KELCODEC ERROR In Reset Event"},
    {-35, "KELCODEC ERROR In CompInfo Validation"},
    {-36, "KELCODEC ERROR In UnCompInfo Validation"},
    {-37, "KELCODEC ERROR Operation Not Supported"},
    {-38, "KELCODEC ERROR In Enabling Tent Filter"},
    {-39, "KELCODEC ERROR In MetaData Insertion"},
    {-40, "KELCODEC ERROR In MetaData Extraction"},
    {-41, "KELCODEC ERROR In MetaData No Meta Data"},
    {-42, "KELCODEC ERROR Invalid Parameter Code"},
    {-43, "KELCODEC ERROR LOCK and GET Buffer Failed"},
    {-44, "KELCODEC ERROR Color conversions forbidden"},
    {-45, "KELCODEC ERROR In Lossless Alpha Decode"},
    {-46, "Unknown error code."},
    {1, "Unknown error code."},
    {-999, "Unknown error code."},
    {-1014, "Unknown error code."},
    {INT32_MIN, "Unknown error code."},
    {INT32_MAX, "Unknown error code."},
};

/* Records a missing export and still returns the null pointer, so that main can look up all four
   names and report each one that is absent before it gives up. */
static void* symbol(void* lib, const char* name) {
  void* p = dlsym(lib, name);
  CHECK(p != NULL, "missing export %s", name);
  return p;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s path/to/libkelzi.so\n", argv[0]);
    return 2;
  }
  /* RTLD_NOW resolves every function reference at load, so an unresolved one fails here and not at
     some later call. RTLD_LOCAL keeps the library's symbols out of the global lookup scope. */
  void* lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    fprintf(stderr, "cannot load %s: %s\n", argv[1], dlerror());
    return 1;
  }
  /* ISO C does not define a cast from an object pointer to a function pointer; POSIX systems
     support it for dlsym. */
  InitializeFn initialize = (InitializeFn)symbol(lib, "KEL_Initialize");
  FinalizeFn finalize = (FinalizeFn)symbol(lib, "KEL_Finalize");
  GetVersionFn getVersion = (GetVersionFn)symbol(lib, "KEL_GetVersion");
  GetErrorStringFn getErrorString = (GetErrorStringFn)symbol(lib, "KEL_GetErrorString");
  /* The calls below go through these pointers, so a null one must end the run here. */
  if (failures) return 1;

  /* Internal functions stay hidden. */
  CHECK(dlsym(lib, "_ZN5kelzi15initCpuFeaturesEv") == NULL, "internal symbol exported");
  /* dlsym wants the mangled name, which encodes namespace, function name and parameter types. The
     check also passes when no such function exists, so the string has to follow any rename or
     change of signature. */
  CHECK(dlsym(lib, "_ZN5kelzi10statusTextEi") == NULL, "internal symbol exported");

  /* Texts work before initialisation; each is written with its NUL and nothing past it. */
  for (size_t i = 0; i < sizeof kTexts / sizeof kTexts[0]; ++i) {
    char text[80];
    /* The fill makes untouched bytes recognisable. The buffer must stay longer than the longest
       text plus its NUL, or the tail check has nothing to look at. */
    memset(text, '#', sizeof text);
    getErrorString(kTexts[i].code, text);
    const size_t n = strlen(kTexts[i].text);
    /* Comparing n + 1 bytes includes the NUL. For code 0 the text has 19 characters, so bytes 0 to
       19 are compared and bytes 20 to 79 must still hold '#'. The precision in %.79s bounds the
       printout if no NUL was written. */
    CHECK(memcmp(text, kTexts[i].text, n + 1) == 0, "code %d: got \"%.79s\"", (int)kTexts[i].code, text);
    for (size_t k = n + 1; k < sizeof text; ++k) CHECK(text[k] == '#', "code %d wrote byte %zu", (int)kTexts[i].code, k);
  }

  uint32_t major = 0, minor = 0, patch = 0, build = 0;
  char type = 0;
  getVersion(&major, &minor, &patch, &build, &type);
  /* Every expected value differs from the zero it started with, so an output that was never
     written fails too. */
  CHECK(major == 2 && minor == 3 && patch == 8 && build == 47 && type == 'r', "version %u.%u.%u.%u%c", major,
        minor, patch, build, type);
  /* Each output is optional. This call has no result to compare; it only has to return. */
  getVersion(NULL, NULL, NULL, NULL, NULL);
  /* Cleared again so that the values checked below must come from the next calls, not from the
     full query above. */
  major = 0;
  type = 0;
  getVersion(&major, NULL, NULL, NULL, NULL);
  CHECK(major == 2, "major alone");
  getVersion(NULL, NULL, NULL, NULL, &type);
  CHECK(type == 'r', "release type alone");

  CHECK(initialize() == 0, "first KEL_Initialize");
  /* A repeated call without KEL_Finalize in between must also report success. */
  CHECK(initialize() == 0, "second KEL_Initialize");
  finalize();
  /* One KEL_Finalize follows two successful initialisations, and the library must still start
     again afterwards. */
  CHECK(initialize() == 0, "KEL_Initialize after KEL_Finalize");

  /* The function pointers are dangling from here on; only the failure count is still used. */
  dlclose(lib);
  if (failures) {
    fprintf(stderr, "%d checks failed\n", failures);
    return 1;
  }
  return 0;
}
