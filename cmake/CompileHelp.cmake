# Compiles the manual: cmake -DSOURCE=<layouts/help> -DSTAGE=<scratch folder>
#   -DOUTPUT=<program folder> -DCHMCMD=<chmcmd> -DICONV=<iconv> -DPROJECTS=a,b -P CompileHelp.cmake
# The pages stay UTF-8 (they say so themselves); the project, contents and
# index files are kept in UTF-8 in the repository and written in Windows-1250
# for the compiler, as the viewers read them in the code page of the
# project's language (Polish).
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
file(COPY ${SOURCE}/ DESTINATION ${STAGE} PATTERN "CMakeLists.txt" EXCLUDE)
file(GLOB projectFiles ${STAGE}/*.hhp ${STAGE}/*.hhc ${STAGE}/*.hhk)
foreach(f IN LISTS projectFiles)
  execute_process(COMMAND ${ICONV} -f UTF-8 -t WINDOWS-1250 ${f}
                  OUTPUT_FILE ${f}.cp1250 RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "Cannot convert ${f} to Windows-1250: ${err}")
  endif()
  file(RENAME ${f}.cp1250 ${f})
endforeach()
string(REPLACE "," ";" PROJECTS "${PROJECTS}")
foreach(project IN LISTS PROJECTS)
  file(REMOVE ${STAGE}/${project}.chm)
  # chmcmd writes the compiled file relative to its working folder.
  execute_process(COMMAND ${CHMCMD} --no-html-scan ${project}.hhp
                  WORKING_DIRECTORY ${STAGE} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT EXISTS ${STAGE}/${project}.chm)
    message(FATAL_ERROR "chmcmd failed on ${project}.hhp (${rc}):\n${out}${err}")
  endif()
  file(COPY_FILE ${STAGE}/${project}.chm ${OUTPUT}/${project}.chm)
endforeach()
