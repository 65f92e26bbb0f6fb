#pragma once

// One join between neighbouring images of a long image.
struct LongImageSeamMode
{
    enum class Kind { offset, automatic, preserve };
    Kind kind = Kind::preserve;
    int pixels = 0; // the overlap of `offset`, in output pixels

    static LongImageSeamMode offset(int pixels) { return {Kind::offset, pixels}; }
    static LongImageSeamMode automatic() { return {Kind::automatic, 0}; }
    static LongImageSeamMode preserve() { return {Kind::preserve, 0}; }

    bool operator==(const LongImageSeamMode &other) const
    {
        return kind == other.kind && (kind != Kind::offset || pixels == other.pixels);
    }
};

// Images stacked top to bottom at one width, or side by side at one height.
enum class LongImageLayout { vertical, horizontal };
