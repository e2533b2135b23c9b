#pragma once

#include <cstdint>

namespace artwork
{
// Deterministic noise for the metal textures. Everything is derived from
// integer hashes of lattice points and fixed seeds, so the pictures come out
// byte for byte the same on every run and with every standard library.

// A well-mixed 32-bit hash of a lattice point and a seed.
std::uint32_t hashPoint (std::int32_t x, std::int32_t y, std::uint32_t seed);

// The hash as a float in [0, 1).
float hashUnit (std::int32_t x, std::int32_t y, std::uint32_t seed);

// Smoothly interpolated value noise in [-1, 1] with one lattice cell per unit.
// A positive periodX makes the noise repeat every periodX units along x, so it
// can wrap around a circle without a seam.
float valueNoise (float x, float y, std::uint32_t seed, std::int32_t periodX = 0);

// Horizontal brushed-metal grain around 1: every pixel row a streak whose
// brightness drifts slowly along it, with soft bands and rare scratches.
float brushedGrain (float x, float y, std::uint32_t seed);
}
