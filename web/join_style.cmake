cmake_minimum_required(VERSION 3.25)
# Puts the colour rules (COLOURS) in place of the style sheet's (SHEET) mark for them: OUT.
#   cmake -DSHEET=... -DCOLOURS=... -DOUT=... -P join_style.cmake
file(READ ${SHEET} sheet)
file(READ ${COLOURS} colours)
set(mark "/* the colour rules go here */")
string(FIND "${sheet}" "${mark}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "join_style: ${SHEET} has no place for the colour rules")
endif()
string(REPLACE "${mark}" "${colours}" joined "${sheet}")
file(WRITE ${OUT} "${joined}")
