# Run at install time: the menu entry starts the program by its installed
# path, whatever PATH holds, quoted as a desktop entry's Exec key wants it.
set(program "${CMAKE_INSTALL_PREFIX}/${KERF_BINDIR}/kerf")
string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" quoted "${program}")
string(REPLACE "%" "%%" quoted "${quoted}")
string(REPLACE "\\" "\\\\" quoted "${quoted}")
file(READ "${KERF_ENTRY_TEMPLATE}" entry)
string(REPLACE "@EXEC@" "\"${quoted}\"" entry "${entry}")
# One file a destination: installs into two prefixes may run at once.
string(MD5 destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(written "${KERF_ENTRY_FOLDER}/${destination}/fr.zt.kerf.desktop")
file(WRITE "${written}" "${entry}")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${KERF_APPLICATIONS_DIR}" TYPE FILE FILES "${written}")
file(REMOVE_RECURSE "${KERF_ENTRY_FOLDER}/${destination}")
