#pragma once
// Mixing palette colours the way light mixes: in linear RGB, not in the
// stored sRGB bytes.
#include "model/app.hpp"

namespace ondrel {

float linear_from_srgb(std::uint8_t s);
std::uint8_t srgb_from_linear(float l);

// (1 − t) × a + t × b per channel in linear light; premultiplied in and out.
Color32 blend_linear(Color32 a, Color32 b, float t);

}  // namespace ondrel
