#pragma once

// A closed range of 1-based page numbers; `first` is never greater than `last`.
struct PDFPageRange
{
    int first = 1;
    int last = 1;

    bool operator==(const PDFPageRange &) const = default;
};
