// The analysis header's state choice, texts and button actions, offscreen.
#include <QAccessible>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "core/localization/AppLocalization.h"
#include "shared/photolibraryviews/PhotoLibraryScanControlHeader.h"

namespace {

using State = PhotoLibraryScanControlHeader::State;

// An argument left out, or given as {}, leaves its optional empty, and the cases keep that apart
// from a stored value. With 5 of 10 processed, an empty started reads as paused, while a stored
// false reads as not started.
PhotoLibraryScanProgress progress(qint64 processed, qint64 total, std::optional<bool> started = std::nullopt,
    std::optional<QSet<QString>> unreadable = std::nullopt, std::optional<bool> failed = std::nullopt)
{
    PhotoLibraryScanProgress out;
    out.processedCount = processed;
    out.totalCount = total;
    out.started = started;
    out.unreadable = unreadable;
    out.failed = failed;
    return out;
}

// The size of this set matters as well as its being non-empty: the partial warning is expected to
// be formatted with the number 2.
const QSet<QString> two {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")};

// A missing label gives an empty string instead of a null dereference, so the comparison with a
// non-empty expected text fails and the test goes on to its next row.
QString photoLibraryScanControlHeaderLabelText(QWidget *view, const QString &name)
{
    auto *label = view->findChild<QLabel *>(name);
    return label ? label->text() : QString();
}

} // namespace

// Several rows satisfy more than one state at once, and these fix the precedence. Scanning wins
// over a failure, a failure wins over 10 of 10 processed, and unreadable files win over new items,
// as in the row where the library grew from 10 to 14.
TEST(PhotoLibraryScanControlHeader, ChoosesTheFirstStateThatHolds)
{
    // The progress holds the total the scan recorded, while current is the size of the library
    // now. The difference between them decides about new items: 12 against a recorded 10 means new
    // items, but 7 against 10 is still completed.
    struct Case
    {
        const char *name;
        bool scanning;
        PhotoLibraryScanProgress progress;
        qint64 current;
        State expected;
    };
    // The rows with zero totals guard the empty library. A started scan of 0 items counts as
    // completed, and a running one stays scanning although 0 of 0 could be taken for done.
    const Case cases[] = {
        {"absent, nothing done", false, progress(0, 10), 10, State::notStarted},
        {"absent, 5 of 10", false, progress(5, 10), 10, State::paused},
        {"false, 5 of 10", false, progress(5, 10, false), 10, State::notStarted},
        {"scanning and failed", true, progress(5, 10, true, {}, true), 10, State::scanning},
        {"failed and complete", false, progress(10, 10, true, {}, true), 10, State::failed},
        {"two unreadable, grown", false, progress(10, 10, true, two), 14, State::partlyUnreadable},
        {"empty unreadable set", false, progress(10, 10, true, QSet<QString>()), 10, State::completed},
        {"new items", false, progress(10, 10, true), 12, State::newItemsFound},
        {"shrunk library", false, progress(10, 10, true), 7, State::completed},
        {"started, empty library", false, progress(0, 0, true), 0, State::completed},
        {"scanning, totals 0", true, progress(0, 0), 0, State::scanning},
    };
    // The row's name is streamed into the message because the loop would otherwise report the same
    // line for each failing row. EXPECT lets the remaining rows run after a failure.
    for (const Case &c : cases)
        EXPECT_EQ(PhotoLibraryScanControlHeader::state(c.scanning, c.progress, c.current), c.expected) << c.name;
}

// Each row builds a header, checks one label and presses one button, so a row ties a state to both
// its wording and its action. One object name can carry different actions: photo-rescan fires
// start when new items were found, but rescan when the analysis is completed, failed or partly
// unreadable.
TEST(PhotoLibraryScanControlHeader, ShowsTheStateTextsAndFiresItsActions)
{
    struct Case
    {
        const char *name;
        bool scanning;
        PhotoLibraryScanProgress progress;
        qint64 current;
        QString button; // object name of the button pressed
        QString fired;
        QString label; // object name of a label to check
        QString text;
    };
    // Some keys are Chinese text rather than dotted names, so the bytes must be read as UTF-8 to
    // match.
    const auto tr = [](const char *key) { return AppLocalization::string(QString::fromUtf8(key)); };
    // The new items row expects the difference, not the library size: 13 items now less 10
    // recorded gives 3.
    const Case cases[] = {
        {"scanning, totals 0", true, progress(0, 0), 0, QStringLiteral("photo-analysis-primary"),
            QStringLiteral("pause"), QStringLiteral("photo-analysis-numbers"), QStringLiteral("0 / 0")},
        {"failed", false, progress(10, 10, true, {}, true), 10, QStringLiteral("photo-rescan"),
            QStringLiteral("rescan"), QStringLiteral("photo-analysis-warning"), tr("photo.analysis.failed")},
        {"two unreadable", false, progress(10, 10, true, two), 14, QStringLiteral("photo-rescan"),
            QStringLiteral("rescan"), QStringLiteral("photo-analysis-warning"),
            AppLocalization::format(QStringLiteral("photo.analysis.partial.format"), {2})},
        {"paused, continue", false, progress(5, 10), 10, QStringLiteral("photo-analysis-primary"),
            QStringLiteral("start"), QStringLiteral("photo-analysis-caption"), tr("分析已暂停")},
        {"paused, rescan", false, progress(5, 10), 10, QStringLiteral("photo-rescan"), QStringLiteral("rescan"),
            QStringLiteral("photo-analysis-numbers"), QStringLiteral("5 / 10")},
        {"not started", false, progress(0, 10), 10, QStringLiteral("photo-analysis-primary"), QStringLiteral("start"),
            QStringLiteral("photo-analysis-not-started"), tr("photo.analysis.not-started")},
        {"new items", false, progress(10, 10, true), 13, QStringLiteral("photo-rescan"), QStringLiteral("start"),
            QStringLiteral("photo-analysis-line-0"),
            AppLocalization::format(QStringLiteral("photo.found-new.format"), {3})},
        {"completed", false, progress(10, 10, true), 10, QStringLiteral("photo-rescan"), QStringLiteral("rescan"),
            QStringLiteral("photo-analysis-line-0"), tr("相册分析已完成")},
        {"completed, empty", false, progress(0, 0, true), 0, QStringLiteral("photo-rescan"), QStringLiteral("rescan"),
            QStringLiteral("photo-analysis-line-0"), tr("photo.analysis.empty")},
    };
    for (const Case &c : cases) {
        // The callbacks capture this list by reference, so it has to be declared before the header
        // and outlive it. A fresh list for each row keeps earlier clicks out of the comparison.
        QStringList fired;
        // The values are filled by position, and the last three are lambdas of the same shape.
        // Their order must stay start, pause, rescan, or the rows would record the wrong names.
        PhotoLibraryScanControlHeader header(
            {c.scanning, c.progress, c.current, QStringLiteral("智能优选"), QStringLiteral("sparkles"),
                QStringLiteral("photo.analysis.review-required"), [&] { fired << QStringLiteral("start"); },
                [&] { fired << QStringLiteral("pause"); }, [&] { fired << QStringLiteral("rescan"); }});
        header.resize(420, 200);
        // Showing the header lays out its children, so the button has a real geometry when the
        // click is aimed at its centre.
        header.show();
        EXPECT_EQ(photoLibraryScanControlHeaderLabelText(&header, c.label), c.text) << c.name;
        auto *button = header.findChild<QAbstractButton *>(c.button);
        // A missing button ends the whole test here, since the click below needs a widget to act
        // on.
        ASSERT_NE(button, nullptr) << c.name;
        QTest::mouseClick(button, Qt::LeftButton);
        // Comparing the whole list proves that the click fired one callback once, and neither of
        // the other two.
        EXPECT_EQ(fired, QStringList {c.fired}) << c.name;
    }

    // The remaining values keep their defaults, with no callback set. The header is not shown
    // either, so the progress bar has to exist from construction.
    PhotoLibraryScanControlHeader::Values scanningValues;
    scanningValues.isScanning = true;
    scanningValues.scanProgress = progress(0, 0);
    PhotoLibraryScanControlHeader scanning(scanningValues);
    auto *bar = scanning.findChild<QProgressBar *>(QStringLiteral("photo-analysis-progress"));
    ASSERT_NE(bar, nullptr);
    // A Qt progress bar whose minimum and maximum are both 0 turns into a busy indicator. With a
    // total of 0 the maximum is therefore held at 1, and the value 0 draws an empty bar.
    EXPECT_EQ(bar->maximum(), 1);
    EXPECT_EQ(bar->value(), 0);
}

// The tooltip lists up to twenty names, one to a line, and ends with a counted line for the rest.
// The same text must reach screen readers as the label's description.
TEST(PhotoLibraryScanControlHeader, TheUnreadableWarningNamesTheFiles)
{
    struct Case
    {
        const char *name;
        int count;
        QStringList expected; // the tooltip's lines
    };
    // The names run in numeric order, with IMG_2 before IMG_10. A plain string sort would put
    // IMG_10 straight after IMG_1 and fail the second case.
    QStringList firstTwenty;
    for (int i = 1; i <= 20; ++i)
        firstTwenty << QStringLiteral("IMG_%1.jpg").arg(i);
    // The stream operator appends to firstTwenty itself and the case copies the result, which
    // makes 21 lines: twenty names and one line for the 23 - 20 = 3 files left over.
    const Case cases[] = {
        {"two, in file-name order", 2, {QStringLiteral("IMG_1.jpg"), QStringLiteral("IMG_2.jpg")}},
        {"twenty-three, the rest counted", 23,
            firstTwenty << AppLocalization::plural(
                QStringLiteral("photo.analysis.unreadable-more.format"), 3, {qint64(3)})},
    };
    for (const Case &c : cases) {
        QSet<QString> unreadable;
        // Inserting from the highest number down, into a set that keeps no order of its own, means
        // the sorted tooltip can come only from the header.
        for (int i = c.count; i >= 1; --i)
            unreadable.insert(QStringLiteral("IMG_%1.jpg").arg(i));
        PhotoLibraryScanControlHeader::Values values;
        values.scanProgress = progress(c.count, c.count, true, unreadable);
        // The current total equals the recorded one, so the unreadable set alone brings up the
        // warning.
        values.currentTotalCount = c.count;
        PhotoLibraryScanControlHeader header(values);
        auto *warning = header.findChild<QLabel *>(QStringLiteral("photo-analysis-warning"));
        ASSERT_NE(warning, nullptr) << c.name;
        EXPECT_EQ(warning->toolTip().split(QLatin1Char('\n')), c.expected) << c.name;
        // Qt's accessibility cache owns the returned interface, so the test must not delete it.
        QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(warning);
        ASSERT_NE(spoken, nullptr) << c.name;
        EXPECT_EQ(spoken->text(QAccessible::Description), warning->toolTip()) << c.name;
    }
}
