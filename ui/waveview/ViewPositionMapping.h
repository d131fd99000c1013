#pragma once

// The wave view draws the shaped wave, whose warp and stretch stages move points sideways. These two
// pure functions map between an index position (a fraction 0..1 of the 512-point wave) and a view
// position (a fraction 0..1 of the view's width) with the source's stretch s and warp w, so that
// potential markers sit where the shaped wave shows their point and a mouse position lands on the
// point drawn under it. `indexPositionFromView` follows the shaping's read geometry (stretch first,
// then warp); `viewPositionFromIndex` is its inverse. A non-finite input counts as 0 (position,
// stretch or warp), so a damaged value never turns into a NaN index; results are clamped to 0..1.
// Safe on any thread.
float viewPositionFromIndex (float indexPosition, float stretch, float warp) noexcept;
float indexPositionFromView (float viewPosition, float stretch, float warp) noexcept;
