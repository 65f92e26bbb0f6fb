#pragma once

#include <QList>
#include <QString>
#include <QUuid>

#include <exception>
#include <functional>
#include <optional>

enum class DiffLineType { unchanged, added, deleted };

struct DiffLine
{
    QUuid id;
    DiffLineType type = DiffLineType::unchanged;
    QString text;
    std::optional<qint64> oldLineNumber;
    std::optional<qint64> newLineNumber;
};

struct DiffSummary
{
    qint64 addedCount = 0;
    qint64 deletedCount = 0;
    qint64 unchangedCount = 0;
    QList<DiffLine> lines;
};

// A comparison past the service's limits.
class TextDiffError final : public std::exception
{
public:
    enum class Kind { tooLarge };
    Kind kind() const { return Kind::tooLarge; }
    // The text of "text-diff.error.too-large" in the application language.
    QString errorDescription() const;
    const char *what() const noexcept override { return "too large"; }
};

// Line-by-line comparison: common leading and trailing lines matched directly, the rest by a
// longest common subsequence found in linear space (Hirschberg), lines equal under canonical
// equivalence. Within each gap deleted lines come before added ones. Callable from any thread.
namespace TextDiffService {

inline constexpr qint64 maximumUtf8Bytes = 8'000'000;
inline constexpr qint64 maximumLines = 20'000;
inline constexpr qint64 comparisonBudget = 250'000'000;

// The lines of `text`: none for an empty text; CR LF counts as one break, and every one of
// U+000A-U+000D, U+0085, U+2028 and U+2029 ends a line.
QStringList splitLines(const QString &text);

// Throws TextDiffError past a limit and whatever `checkCancellation` throws.
DiffSummary computeDiff(
    const QString &original, const QString &modified, const std::function<void()> &checkCancellation = {});

} // namespace TextDiffService
