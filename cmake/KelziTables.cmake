# The codeword tables and weight matrices live in a text file in the tree; it is
# embedded into a generated header at configure time and converted into the
# constant record table by the compiler.
set(KELZI_TABLES_TEXT ${PROJECT_SOURCE_DIR}/src/tables/data/codeword-tables.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${KELZI_TABLES_TEXT} ${PROJECT_SOURCE_DIR}/src/tables/data/codeword_tables_text.h.in)
file(READ ${KELZI_TABLES_TEXT} KELZI_CODEWORD_TABLES_TEXT)
configure_file(${PROJECT_SOURCE_DIR}/src/tables/data/codeword_tables_text.h.in
  ${PROJECT_BINARY_DIR}/generated/tables/codeword_tables_text.h @ONLY)
target_include_directories(kelzi_objects PRIVATE ${PROJECT_BINARY_DIR}/generated)
