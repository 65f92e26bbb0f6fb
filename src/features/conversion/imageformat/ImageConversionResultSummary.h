#pragma once

#include <QString>

// What a result tile of the format conversion tool says about one written file.
struct ImageConversionResultSummary
{
    QString path;

    // The extension as a badge: "JPG" for jpg and jpeg, "PNG", "HEIC", "PDF"; any other
    // extension upper-cased; empty without one. Case does not matter.
    QString formatBadge() const;
    // The file's size as the desktop shows sizes (ByteCountFormatter, in the application's
    // language); "0 KB" when it cannot be read.
    QString fileSizeText() const;

    bool operator==(const ImageConversionResultSummary &other) const { return path == other.path; }
};
