// Text from a file or a command line shown in a one-line message, safe for a terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// `text` in single quotes with every byte that could split the line or drive a terminal shown
// as an escape: control bytes (\n, \t, \r, \x1b, ...), the C1 controls, bytes that are no part of
// valid UTF-8 (\xHH), and the backslash itself (\\), so that the escapes read back unambiguously.
// Valid UTF-8 letters of any script are kept as they are.
std::string Quoted(std::string_view text);

// The length (1 to 4) of the well-formed UTF-8 sequence that starts at text[at]: no overlong
// form, no encoded surrogate, nothing above U+10FFFF; 0 when there is none.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at);
