# Writes one file as a C++ byte array (run by ondrel_embed at build time).
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," body "${hex}")
file(WRITE ${OUT} "#include <cstddef>\nalignas(8) extern const unsigned char ${SYMBOL}[] = {${body}0x00};\nextern const std::size_t ${SYMBOL}_size = ${size};\n")
