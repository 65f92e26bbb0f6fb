#pragma once

#include <QColor>
#include <QString>

// How strong a password looks, from its length and the kinds of characters in it: the level
// shown under the password field while protecting.
struct PDFPasswordStrength
{
    enum class Level { none, weak, fair, good, strong };

    Level level = Level::none;
    // 0...4: length of 6 and of 10, digits with letters, punctuation or symbols.
    int score = 0;
    QColor color;
    // Filled fraction of the meter.
    double ratio = 0;

    // The level of `password`, trimmed of white space at both ends. Lengths count characters
    // as the reader sees them (grapheme clusters).
    static PDFPasswordStrength evaluate(const QString &password);

    // Characters as the reader sees them.
    static int perceivedLength(const QString &text);

    QString title() const;

    bool operator==(const PDFPasswordStrength &) const = default;
};
