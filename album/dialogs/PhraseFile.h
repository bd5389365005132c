#pragma once
// The set phrases' file "teikeiku.lst": one phrase a line in code page 932.
// Reading takes a lead byte together with the byte after it (so a trail
// byte is never a line end), ends a line at CR or LF and skips empty lines;
// writing ends every phrase with CR LF.
#include "framework/core/Array.h"
#include "framework/core/String.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace PhraseFile {

// Appends the phrases of the bytes; a lead byte that ends them is dropped.
void parse(const uint8_t *bytes, size_t size, QZ::Array<QZ::String> &out);
// Every phrase followed by CR LF, in list order.
std::string text(const QZ::Array<QZ::String> &phrases);
// Appends the phrases of the file; false when it cannot be opened.
bool read(const char *path, QZ::Array<QZ::String> &out);
// Writes the phrases over the file. The message to show when it fails (the
// file could not be made, or fewer bytes than the text were written), with
// the path in it; empty when it was written whole.
std::string save(const char *path, const QZ::Array<QZ::String> &phrases);

// How save writes its one block (tests put a short write here).
using Writer = size_t (*)(const void *data, size_t size, FILE *file);
Writer installWriter(Writer writer);

} // namespace PhraseFile
