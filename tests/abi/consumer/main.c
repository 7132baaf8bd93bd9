/* A host program using the installed library. */
#include <kelzi.h>
#include <string.h>

int main(void) {
  char text[80];
  uint32_t major = 0;
  if (KEL_Initialize() != 0) return 1;
  KEL_GetVersion(&major, NULL, NULL, NULL, NULL);
  KEL_GetErrorString(-1001, text);
  KEL_Finalize();
  return major == 2 && strcmp(text, "The Compression ID is invalid") == 0 ? 0 : 1;
}
