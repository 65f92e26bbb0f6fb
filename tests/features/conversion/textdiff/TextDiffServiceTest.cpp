// The line diff engine: tables of small cases, limits, cancellation from another thread, and
// property checks against a plain LCS and against diff --minimal.
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "features/conversion/textdiff/TextDiffService.h"
#include "platform/threading/CancellationToken.h"
#include "support/TestTexts.h"

namespace {

// "-A1" for a deleted line A with old number 1, "+A2" for an added one, "=A1,2" unchanged.
QStringList shape(const DiffSummary &summary)
{
    // Text and number are joined without a gap, so an added empty line with new number 2 reads
    // "+2".
    QStringList out;
    for (const DiffLine &line : summary.lines) {
        switch (line.type) {
        case DiffLineType::deleted:
            // A deleted line has no place in the new text and an added one none in the old, so
            // each branch reads just the numbers its type must carry.
            out << QStringLiteral("-%1%2").arg(line.text).arg(*line.oldLineNumber);
            break;
        case DiffLineType::added:
            out << QStringLiteral("+%1%2").arg(line.text).arg(*line.newLineNumber);
            break;
        case DiffLineType::unchanged:
            out << QStringLiteral("=%1%2,%3").arg(line.text).arg(*line.oldLineNumber).arg(*line.newLineNumber);
            break;
        }
    }
    return out;
}

// Length of the longest common subsequence by the full table: cell (i, j) holds the answer for the
// first i lines of a and the first j of b, and row and column 0 stay zero for empty prefixes. For
// A,B against B,A the result is 1. Time and memory grow with the product of the sizes, so it suits
// short lists.
qint64 lcs(const QStringList &a, const QStringList &b)
{
    std::vector<std::vector<qint64>> table(size_t(a.size() + 1), std::vector<qint64>(size_t(b.size() + 1), 0));
    for (qsizetype i = 1; i <= a.size(); ++i)
        for (qsizetype j = 1; j <= b.size(); ++j)
            table[size_t(i)][size_t(j)] = a[i - 1] == b[j - 1]
                ? table[size_t(i - 1)][size_t(j - 1)] + 1
                : std::max(table[size_t(i - 1)][size_t(j)], table[size_t(i)][size_t(j - 1)]);
    return table[size_t(a.size())][size_t(b.size())];
}

} // namespace

TEST(TextDiff, SmallCases)
{
    // An empty text counts as no lines, so the second case has no deletion, while "a\n" has a
    // second, empty line. CRLF is one break. In the swapped pair either A or B could be kept; the
    // table pins B. A replaced line lists its deletion before its addition.
    const std::vector<std::tuple<QString, QString, QStringList>> cases = {
        {QString(), QString(), {}},
        {QString(), s("a\nb\nc"), {s("+a1"), s("+b2"), s("+c3")}},
        {s("a\r\nb"), s("a\nb"), {s("=a1,1"), s("=b2,2")}},
        {s("a"), s("a\n"), {s("=a1,1"), s("+2")}},
        {s("A\nB"), s("B\nA"), {s("-A1"), s("=B2,1"), s("+A2")}},
        {s("A"), s("A\nA"), {s("=A1,1"), s("+A2")}},
        {s("a\nb\nc"), s("a\nx\nc"), {s("=a1,1"), s("-b2"), s("+x2"), s("=c3,3")}},
    };
    for (const auto &[oldText, newText, expected] : cases)
        EXPECT_EQ(shape(TextDiffService::computeDiff(oldText, newText)), expected)
            << oldText.toStdString() << " | " << newText.toStdString();

    const DiffSummary swapped = TextDiffService::computeDiff(s("A\nB"), s("B\nA"));
    EXPECT_EQ(swapped.addedCount, 1);
    EXPECT_EQ(swapped.deletedCount, 1);
    EXPECT_EQ(swapped.unchangedCount, 1);
}

TEST(TextDiff, LineBreaksAndCanonicalEquivalence)
{
    // A lone break separates two empty lines.
    EXPECT_EQ(TextDiffService::splitLines(s("\n")), (QStringList {QString(), QString()}));
    for (const char16_t separator : {u'\r', u'\v', u'\f', char16_t(0x85), char16_t(0x2028), char16_t(0x2029)})
        EXPECT_EQ(TextDiffService::splitLines(s("a") + QChar(separator) + s("b")), (QStringList {s("a"), s("b")}));
    // One text has a single accented character and the other a plain e followed by a combining
    // accent. They must count as equal, and the unchanged line shows the old text's spelling.
    const DiffSummary same = TextDiffService::computeDiff(s("caf\u00e9"), s("cafe\u0301"));
    ASSERT_EQ(same.lines.size(), 1);
    EXPECT_EQ(same.lines[0].type, DiffLineType::unchanged);
    EXPECT_EQ(same.lines[0].text, s("caf\u00e9"));
}

TEST(TextDiff, Limits)
{
    // 19,999 lines with a break plus a last one without make exactly 20,000, which is accepted;
    // one more line must throw.
    const QString lines20000 = QString(s("x\n")).repeated(19'999) + s("x");
    EXPECT_NO_THROW(TextDiffService::computeDiff(lines20000, QString()));
    EXPECT_THROW(TextDiffService::computeDiff(lines20000 + s("\nx"), QString()), TextDiffError);
    // 8,000,000 bytes of three-byte characters, one line.
    const QString big(qsizetype(8'000'000 / 3), QChar(0x4e2d));
    // 8,000,000 / 3 rounds down to 2,666,666 characters, or 7,999,998 bytes in UTF-8, and "ab"
    // fills up the last two. The extra "c" below makes 8,000,001.
    const QString exact = big + s("ab");
    EXPECT_NO_THROW(TextDiffService::computeDiff(exact, QString()));
    EXPECT_THROW(TextDiffService::computeDiff(exact + s("c"), QString()), TextDiffError);

    QStringList first;
    QStringList second;
    // Each text alone is below the line and byte limits tested above, but no line is shared, so a
    // diff would need 16,000 deletions and 16,000 additions. Such a pair must be refused as well.
    for (int i = 0; i < 16'000; ++i) {
        first << QStringLiteral("a%1").arg(i);
        second << QStringLiteral("b%1").arg(i);
    }
    EXPECT_THROW(
        TextDiffService::computeDiff(first.join(QLatin1Char('\n')), second.join(QLatin1Char('\n'))), TextDiffError);
}

TEST(TextDiff, CancellationFromAnotherThreadEndsALongRun)
{
    QStringList first;
    QStringList second;
    // The lines repeat with periods of 97 and 89, so there are many matches that soon drift apart,
    // which keeps the engine busy long enough to be cancelled.
    for (int i = 0; i < 12'000; ++i) {
        first << QStringLiteral("a%1").arg(i % 97);
        second << QStringLiteral("a%1").arg(i % 89);
    }
    CancellationToken token;
    std::atomic_bool started = false;
    // The thread waits for the first callback, so the cancellation arrives during the run and not
    // before it starts.
    std::thread canceller([&] {
        while (!started.load())
            std::this_thread::yield();
        token.cancel();
    });
    EXPECT_THROW(TextDiffService::computeDiff(first.join(QLatin1Char('\n')), second.join(QLatin1Char('\n')),
                     [&] {
                         // The flag is raised before the token is checked; a later callback then
                         // sees the cancelled token and throws out of computeDiff.
                         started = true;
                         token.throwIfCancelled();
                     }),
        CancellationError);
    // A std::thread must be joined before it is destroyed. EXPECT_THROW does not return on
    // failure, so this line is still reached.
    canceller.join();
}

TEST(TextDiff, RandomPairsMatchAPlainLcsAndReplay)
{
    // A fixed seed gives the same pairs on every run, so a printed round number can be reproduced.
    QRandomGenerator random(20261217);
    for (int round = 0; round < 500; ++round) {
        // Each side gets 0 to 11 lines drawn from the letters A to D, so empty texts and repeated
        // lines turn up often.
        QStringList a;
        QStringList b;
        for (int i = int(random.bounded(12)); i > 0; --i)
            a << QString(QChar(u'A' + random.bounded(4)));
        for (int i = int(random.bounded(12)); i > 0; --i)
            b << QString(QChar(u'A' + random.bounded(4)));
        const QString oldText = a.join(QLatin1Char('\n'));
        const QString newText = b.join(QLatin1Char('\n'));
        const DiffSummary summary = TextDiffService::computeDiff(oldText, newText);
        const QStringList oldLines = TextDiffService::splitLines(oldText);
        const QStringList newLines = TextDiffService::splitLines(newText);
        // As many unchanged lines as the longest common subsequence means that the diff is as
        // short as possible.
        EXPECT_EQ(summary.unchangedCount, lcs(oldLines, newLines)) << round;
        QStringList rebuiltOld;
        QStringList rebuiltNew;
        // Leaving out the additions must give back the old text, and leaving out the deletions the
        // new one, both in order.
        for (const DiffLine &line : summary.lines) {
            if (line.type != DiffLineType::added)
                rebuiltOld << line.text;
            if (line.type != DiffLineType::deleted)
                rebuiltNew << line.text;
        }
        EXPECT_EQ(rebuiltOld, oldLines) << round;
        EXPECT_EQ(rebuiltNew, newLines) << round;
    }
}

TEST(TextDiff, CountsEqualDiffMinimalOnGeneratedFiles)
{
    QRandomGenerator random(7);
    QStringList first;
    for (int i = 0; i < 5'000; ++i)
        first << QStringLiteral("line %1 value %2").arg(i).arg(random.bounded(50));
    // The second file starts as a copy and receives 150 random removals, insertions or
    // replacements, so most of the lines still match.
    QStringList second = first;
    for (int edit = 0; edit < 150; ++edit) {
        const int at = int(random.bounded(second.size()));
        switch (random.bounded(3)) {
        case 0:
            second.removeAt(at);
            break;
        case 1:
            second.insert(at, QStringLiteral("inserted %1").arg(edit));
            break;
        default:
            second[at] = QStringLiteral("changed %1").arg(edit);
        }
    }
    QTemporaryDir dir;
    const auto save = [&dir](const QString &name, const QStringList &lines) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(lines.join(QLatin1Char('\n')).toUtf8());
        // The closing newline keeps diff from reporting a missing one. The engine gets the texts
        // without it, since it would count an extra empty line.
        file.write("\n");
        return file.fileName();
    };
    const QString oldPath = save(s("old.txt"), first);
    const QString newPath = save(s("new.txt"), second);
    QProcess diff;
    diff.start(s("diff"), {s("--minimal"), oldPath, newPath});
    ASSERT_TRUE(diff.waitForFinished(30'000));
    qint64 added = 0;
    qint64 deleted = 0;
    // In diff's default output "> " marks an added line and "< " a deleted one; headers such as
    // "5c5" and the "---" separator match neither.
    for (const QByteArray &line : diff.readAllStandardOutput().split('\n')) {
        if (line.startsWith("> "))
            ++added;
        else if (line.startsWith("< "))
            ++deleted;
    }
    const DiffSummary summary
        = TextDiffService::computeDiff(first.join(QLatin1Char('\n')), second.join(QLatin1Char('\n')));
    // Only the totals are compared, because two shortest diffs may choose different lines to keep.
    EXPECT_EQ(summary.addedCount, added);
    EXPECT_EQ(summary.deletedCount, deleted);
}
