# Writes OUTPUT, the C++ source that carries the tables of DATA_DIR into the program:
#  - each catalogue and the parameter names as one text of LF-separated rows, split into rows when the
#    table is first used (catalogues::data, CatalogueData.h);
#  - each availability table as a constant byte array [rows][columns], its dimensions taken from the
#    file, so a file that no longer matches the declared table fails to compile.
# Run at build time: cmake -DDATA_DIR=... -DOUTPUT=... -P EmbedCatalogueData.cmake
cmake_minimum_required(VERSION 3.25)

set(delimiter "boxtooldata")
set(out "// Generated from catalogues/data by EmbedCatalogueData.cmake. Do not edit.\n")
string(APPEND out "#include \"catalogues/CatalogueData.h\"\n\nnamespace catalogues::data {\nnamespace {\n")

set(text_tables EngineTpCatalogue EngineUdsCatalogue AutoTransTpCatalogue AutoTransUdsCatalogue
    CentElectTpCatalogue ParameterNames)
foreach(table ${text_tables})
  file(READ ${DATA_DIR}/${table}.txt content)
  if(content MATCHES "\\)${delimiter}\"" OR content MATCHES "\r")
    message(FATAL_ERROR "${table}.txt holds text that cannot be compiled in as it stands")
  endif()
  string(APPEND out "constexpr char k${table}[] = R\"${delimiter}(${content})${delimiter}\";\n")
endforeach()
string(APPEND out "}  // namespace\n\n")
foreach(table ${text_tables})
  string(APPEND out "const std::string_view ${table}Text{k${table}, sizeof k${table} - 1};\n")
endforeach()

foreach(table EngineTpFlags EngineUdsFlags AutoTransTpFlags AutoTransUdsFlags)
  file(READ ${DATA_DIR}/${table}.txt content)
  if(NOT content MATCHES "^[01]+\n([01]+\n)*$")
    message(FATAL_ERROR "${table}.txt must hold rows of 0 and 1, each ended by LF")
  endif()
  string(STRIP "${content}" content)
  string(REGEX MATCHALL "[^\n]+" rows "${content}")
  list(LENGTH rows row_count)
  list(GET rows 0 first_row)
  string(LENGTH "${first_row}" column_count)
  foreach(row ${rows})
    string(LENGTH "${row}" length)
    if(NOT length EQUAL column_count)
      message(FATAL_ERROR "${table}.txt: rows of different lengths")
    endif()
  endforeach()
  string(REGEX REPLACE "([01])" "\\1," body "${content}")
  string(REPLACE "\n" "},\n    {" body "${body}")
  string(APPEND out "\nconst uint8_t ${table}[${row_count}][${column_count}] = {\n    {${body}}};\n")
endforeach()

string(APPEND out "\n}  // namespace catalogues::data\n")
# Rewrite only on change, so an unchanged table does not recompile.
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} previous)
  if(previous STREQUAL out)
    return()
  endif()
endif()
file(WRITE ${OUTPUT} "${out}")
