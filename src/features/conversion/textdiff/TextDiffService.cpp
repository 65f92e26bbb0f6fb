/*
 * Compares two texts line by line and returns the merged list of deleted, added and unchanged
 * lines. Each text is checked for size, split, and its lines replaced by integer ids so that later
 * comparisons are cheap. Matching then gathers pairs of old and new indices in rising order:
 * common prefix, middle, common suffix. The last loop walks those pairs and emits whatever lies
 * between them as deletions and additions. The cancellation callback runs throughout and stops the
 * work by throwing.
 */
#include "features/conversion/textdiff/TextDiffService.h"

#include <QHash>

#include <vector>

#include "core/localization/AppLocalization.h"

QString TextDiffError::errorDescription() const
{
    return AppLocalization::string(QStringLiteral("text-diff.error.too-large"));
}

namespace TextDiffService {

namespace {

bool isBreak(char16_t c)
{
    return (c >= 0x0a && c <= 0x0d) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Counts the bytes without encoding the text: "é" takes 2, "€" 3 and a surrogate pair 4. A lone
// surrogate counts 3, the size of the replacement character.
qint64 utf8Length(const QString &text)
{
    qint64 bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80)
            bytes += 1;
        else if (c < 0x800)
            bytes += 2;
        else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            bytes += 4;
            ++i;
        } else
            bytes += 3;
    }
    return bytes;
}

// One instance serves the whole recursion, so the budget is shared by all levels. The callback is
// held by reference and must outlive the matcher.
class Matcher
{
public:
    Matcher(std::vector<int> oldIds, std::vector<int> newIds, const std::function<void()> &check)
        : m_old(std::move(oldIds))
        , m_new(std::move(newIds))
        , m_check(check)
    { }

    void check() const
    {
        if (m_check)
            m_check();
    }

    // A step is one table cell, charged a row at a time before the row is filled. Two texts of
    // 20,000 lines with no common ends would need 400,000,000 cells at the first level alone, so
    // they are refused partway.
    void charge(qint64 steps)
    {
        m_budget -= steps;
        if (m_budget < 0)
            throw TextDiffError();
    }

    // Matches old lines [a, b) with new lines [f, e) and appends the pairs in rising order, since
    // the left half is recursed into before the right. The old range halves each time, which keeps
    // the recursion shallow.
    void match(qint64 a, qint64 b, qint64 f, qint64 e, std::vector<std::pair<qint64, qint64>> &pairs)
    {
        check();
        if (a >= b || f >= e)
            return;
        if (b - a == 1) {
            for (qint64 j = f; j < e; ++j) {
                if (m_old[size_t(a)] == m_new[size_t(j)]) {
                    pairs.emplace_back(a, j);
                    break;
                }
            }
            return;
        }
        const qint64 mid = a + (b - a) / 2;
        const qint64 c = e - f;
        // After the loop, forward[j] is the longest match between the first half of the old lines
        // and the first j new ones. Two rows are enough because each row depends only on the one
        // before.
        std::vector<qint64> forward(size_t(c + 1), 0);
        std::vector<qint64> previous(size_t(c + 1), 0);
        for (qint64 i = a; i < mid; ++i) {
            check();
            charge(c);
            previous.swap(forward);
            forward[0] = 0;
            for (qint64 j = 1; j <= c; ++j)
                forward[size_t(j)] = m_old[size_t(i)] == m_new[size_t(f + j - 1)]
                    ? previous[size_t(j - 1)] + 1
                    : std::max(forward[size_t(j - 1)], previous[size_t(j)]);
        }
        // The mirror image: backward[r] is the longest match between the second half and the last
        // r new lines.
        std::vector<qint64> backward(size_t(c + 1), 0);
        std::fill(previous.begin(), previous.end(), 0);
        for (qint64 i = b - 1; i >= mid; --i) {
            check();
            charge(c);
            previous.swap(backward);
            backward[0] = 0;
            for (qint64 r = 1; r <= c; ++r)
                backward[size_t(r)] = m_old[size_t(i)] == m_new[size_t(e - r)]
                    ? previous[size_t(r - 1)] + 1
                    : std::max(backward[size_t(r - 1)], previous[size_t(r)]);
        }
        qint64 best = -1;
        qint64 split = 0;
        for (qint64 k = 0; k <= c; ++k) {
            const qint64 sum = forward[size_t(k)] + backward[size_t(c - k)];
            // The strict comparison keeps the smallest split on a tie. Old A, B against new B, A
            // sums to 1, 0, 1, so the split is 0 and B is matched: A deleted, B unchanged, A
            // added.
            if (sum > best) {
                best = sum;
                split = k;
            }
        }
        match(a, mid, f, f + split, pairs);
        match(mid, b, f + split, e, pairs);
    }

private:
    std::vector<int> m_old;
    std::vector<int> m_new;
    const std::function<void()> &m_check;
    qint64 m_budget = comparisonBudget;
};

} // namespace

QStringList splitLines(const QString &text)
{
    QStringList lines;
    if (text.isEmpty())
        return lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (!isBreak(c))
            continue;
        lines.append(text.mid(start, i - start));
        // Skips the LF of a CR LF pair, which would otherwise yield an extra empty line.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // Whatever follows the last break is a line even when empty, so "a" plus a newline gives two
    // lines, "a" and "".
    lines.append(text.mid(start));
    return lines;
}

DiffSummary computeDiff(
    const QString &original, const QString &modified, const std::function<void()> &checkCancellation)
{
    if (checkCancellation)
        checkCancellation();
    if (utf8Length(original) > maximumUtf8Bytes || utf8Length(modified) > maximumUtf8Bytes)
        throw TextDiffError();
    const QStringList oldLines = splitLines(original);
    const QStringList newLines = splitLines(modified);
    if (oldLines.size() > maximumLines || newLines.size() > maximumLines)
        throw TextDiffError();

    // Lines equal under canonical equivalence share one id.
    QHash<QString, int> ids;
    std::vector<int> oldIds;
    std::vector<int> newIds;
    {
        // Both texts go through the same table, so equal lines get equal ids on either side. Ids
        // count up from 0 in order of first appearance.
        const auto intern = [&ids](const QStringList &lines) {
            std::vector<int> out;
            out.reserve(size_t(lines.size()));
            for (const QString &line : lines) {
                const QString key = line.normalized(QString::NormalizationForm_C);
                auto found = ids.constFind(key);
                if (found == ids.constEnd())
                    found = ids.insert(key, int(ids.size()));
                out.push_back(found.value());
            }
            return out;
        };
        oldIds = intern(oldLines);
        newIds = intern(newLines);
    }

    const qint64 n = qint64(oldIds.size());
    const qint64 m = qint64(newIds.size());
    std::vector<std::pair<qint64, qint64>> pairs;
    qint64 prefix = 0;
    while (prefix < std::min(n, m) && oldIds[size_t(prefix)] == newIds[size_t(prefix)]) {
        pairs.emplace_back(prefix, prefix);
        ++prefix;
    }
    qint64 suffix = 0;
    // Subtracting the prefix stops a line from being matched twice: old A against new A, A has
    // prefix 1 and suffix 0, leaving one added line.
    while (suffix < std::min(n, m) - prefix && oldIds[size_t(n - 1 - suffix)] == newIds[size_t(m - 1 - suffix)])
        ++suffix;
    Matcher matcher(oldIds, newIds, checkCancellation);
    matcher.match(prefix, n - suffix, prefix, m - suffix, pairs);
    for (qint64 w = 0; w < suffix; ++w)
        pairs.emplace_back(n - suffix + w, m - suffix + w);

    DiffSummary summary;
    const qint64 matched = qint64(pairs.size());
    // An end marker that makes the loop below flush the lines after the last match. It is added
    // after counting the matches and never emitted as a line.
    pairs.emplace_back(n, m);
    qint64 i = 0;
    qint64 j = 0;
    for (size_t p = 0; p < pairs.size(); ++p) {
        if (checkCancellation)
            checkCancellation();
        const auto [oi, nj] = pairs[p];
        for (; i < oi; ++i)
            summary.lines.append({QUuid::createUuid(), DiffLineType::deleted, oldLines[i], i + 1, std::nullopt});
        for (; j < nj; ++j)
            summary.lines.append({QUuid::createUuid(), DiffLineType::added, newLines[j], std::nullopt, j + 1});
        if (p + 1 < pairs.size()) {
            // The text shown is the old one, even where the new line is only canonically
            // equivalent. Indices are from 0, line numbers from 1.
            summary.lines.append({QUuid::createUuid(), DiffLineType::unchanged, oldLines[oi], oi + 1, nj + 1});
            i = oi + 1;
            j = nj + 1;
        }
    }
    summary.addedCount = m - matched;
    summary.deletedCount = n - matched;
    summary.unchangedCount = matched;
    return summary;
}

} // namespace TextDiffService
