#pragma once
// A fingerprint of a preview block's content: equal blocks give equal
// values, so a layout measured for one block serves every block equal to it,
// also after an edit elsewhere in the document.
#include <cstdint>

#include "model/app.hpp"

namespace ondrel {

std::uint64_t block_hash(const Block& block);

}  // namespace ondrel
