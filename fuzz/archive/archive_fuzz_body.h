// One fuzz input run against the archive reader: the decoders on the raw
// bytes, then an archive made of them (or of a valid archive with the input's
// patches applied) opened, looked up, searched and read whole.
#pragma once
#include <cstddef>
#include <cstdint>

void runArchiveFuzzInput(const std::uint8_t* data, std::size_t size);
