#pragma once

#include <cstddef>
#include <cstdint>

// Finds, in the last bytes of an Ogg file, the final page of one stream: the
// page header nearest the end with version 0, header type exactly "end of
// stream" and that serial number. Gives its granule position; false when
// there is none.
bool FindOggEndPageGranule(const std::uint8_t* tail, std::size_t size, std::uint32_t serial, std::int64_t* granule);
