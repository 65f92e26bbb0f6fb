#pragma once

// The colour controls every tool shares, on interleaved RGB floats in 0...1: saturation mixed
// with Rec. 709 luminance, then brightness added, then contrast about the middle. Nothing is
// clamped, so a chain of steps can go on from the values as they stand.
struct ColorControlsKernel
{
    float brightness = 0;
    float contrast = 1;
    float saturation = 1;

    void apply(float *rgb, int pixelCount) const
    {
        for (int i = 0; i < pixelCount; ++i, rgb += 3) {
            const float grey = 0.2126F * rgb[0] + 0.7152F * rgb[1] + 0.0722F * rgb[2];
            for (int c = 0; c < 3; ++c) {
                const float mixed = grey + (rgb[c] - grey) * saturation + brightness;
                rgb[c] = (mixed - 0.5F) * contrast + 0.5F;
            }
        }
    }
};
