/* The check of the C host programs of these tests: a failed condition is
 * reported on standard error with its place and counted in `failures`. */
#ifndef KELZI_ABI_CHECK_H
#define KELZI_ABI_CHECK_H

#include <stdio.h>

static int failures = 0;

#define CHECK(cond, ...)                                    \
  do {                                                      \
    if (!(cond)) {                                          \
      fprintf(stderr, "FAIL %s:%d: ", __FILE__, __LINE__); \
      fprintf(stderr, __VA_ARGS__);                         \
      fputc('\n', stderr);                                  \
      ++failures;                                           \
    }                                                       \
  } while (0)

#endif /* KELZI_ABI_CHECK_H */
