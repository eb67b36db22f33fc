// The LZ coder of the asset archive (writer side): greedy matching over a
// hash chain, the escape byte chosen as the rarest byte of the input.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

std::vector<std::uint8_t> lzEncode(const std::uint8_t* data, std::size_t size);
