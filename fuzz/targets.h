// The entry functions of the fuzz targets. Each takes one input and returns 0;
// a broken property aborts (FUZZ_CHECK). libFuzzer calls them through
// entry.cpp; the replay test calls them with the committed corpus.
#pragma once

#include <cstddef>
#include <cstdint>

int FuzzBbsDev(const uint8_t* data, size_t size);
int FuzzCommandLine(const uint8_t* data, size_t size);
int FuzzDropFile(const uint8_t* data, size_t size);
int FuzzKeyDecoder(const uint8_t* data, size_t size);
int FuzzOnlineDoc(const uint8_t* data, size_t size);
int FuzzRecords(const uint8_t* data, size_t size);
int FuzzTelnet(const uint8_t* data, size_t size);
