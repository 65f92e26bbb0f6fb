// The calculations of the tool screen kit, without widgets: artwork cells and the cover rule,
// artwork resolution, the refresh guard and the wait card's figures.
#include <QLocale>

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "core/localization/AppLocalization.h"
#include "core/models/ToolDefinition.h"
#include "shared/components/ToolArtworkGeometry.h"
#include "shared/components/ToolArtworkResolver.h"
#include "shared/components/ToolAutoRefresh.h"
#include "shared/components/ToolWaitRequest.h"

namespace {

// Compares plain calculations with expected values, mostly through parameterized tables whose rows
// hold the inputs next to the result. The catalogue lookup here supplies real definitions, so the
// artwork expectations follow the catalogue instead of repeating its contents; an unknown id
// records a failure and yields an empty definition, which keeps the returned reference valid. The
// refresh tests hand the guard a reload that finishes when the test calls its stored callback, so
// overlapping, late and repeated completions can be played out step by step without timers or an
// event loop.
const ToolDefinition &tool(const QString &id)
{
    // The loop goes over pointers because a list of values would hold copies, and the returned
    // reference would then point into a destroyed one. An id present in both catalogues resolves
    // to its macRelease entry.
    for (const auto *list : {&ToolDefinition::macRelease(), &ToolDefinition::firstRelease()}) {
        for (const ToolDefinition &candidate : *list) {
            if (candidate.id == id)
                return candidate;
        }
    }
    // ADD_FAILURE marks the test as failed without returning, so it can stand in a function with a
    // return value, where the ASSERT macros do not compile.
    ADD_FAILURE() << "no tool " << id.toStdString();
    // Static, so that the reference is still valid after the function has returned.
    static const ToolDefinition none;
    return none;
}

} // namespace

// --- artwork cells -----------------------------------------------------------------------

struct CellCase
{
    int columns;
    int rows;
    // Counted from zero along the rows: the column is index % columns and the row index / columns.
    // Index 5 on a sheet of 3 columns gives column 2 and row 1.
    int index;
    int column;
    int row;
};

// TEST_P needs a fixture class of this name derived from TestWithParam; the empty body adds no
// state to it. The other empty fixtures here serve the same purpose.
class ArtworkCell : public ::testing::TestWithParam<CellCase>
{
};

TEST_P(ArtworkCell, IsCountedRowByRowFromTheTopLeft)
{
    const CellCase c = GetParam();
    const ToolArtwork artwork {QStringLiteral("Sheet"), c.columns, c.rows, c.index};
    EXPECT_EQ(artwork.column(), c.column);
    EXPECT_EQ(artwork.row(), c.row);
    // In a 72-point square view, the sheet is shifted so that exactly that cell covers the view.
    const auto sheet = ToolArtworkGeometry::sheetRect(artwork, QSizeF(72, 72));
    // An ASSERT rather than an EXPECT, because dereferencing an empty optional on the next line
    // would be undefined.
    ASSERT_TRUE(sheet.has_value());
    // For cell 4 of a 3 by 3 sheet this is (-72, -72, 216, 216): the part of the sheet from 72 to
    // 144 lands on 0 to 72 in both directions.
    EXPECT_EQ(*sheet, QRectF(-72.0 * c.column, -72.0 * c.row, 72.0 * c.columns, 72.0 * c.rows));
}

// The 3 by 2 sheets tell columns from rows. Index 3 gives column 0 and row 1 when divided by the 3
// columns, while dividing by the 2 rows would give column 1.
INSTANTIATE_TEST_SUITE_P(Sheets, ArtworkCell,
    ::testing::Values(CellCase {3, 3, 4, 1, 1}, // the centre of a 3 by 3 sheet
        CellCase {3, 2, 3, 0, 1},               // first cell of the second row
        CellCase {3, 3, 8, 2, 2}, CellCase {3, 3, 0, 0, 0}, CellCase {2, 1, 1, 1, 0}, CellCase {1, 1, 0, 0, 0},
        CellCase {3, 2, 5, 2, 1}));

struct CoverCase
{
    QSizeF frame;
    // The longer edge of the frame, since a square has to reach across both directions: 100 for a
    // frame of 100 by 60.
    qreal side;
    qreal cutHorizontally; // on each side
    qreal cutVertically;   // on each side
};

class ArtworkCover : public ::testing::TestWithParam<CoverCase>
{
};

TEST_P(ArtworkCover, TheCellCoversTheFrameAndTheOverflowIsCutEqually)
{
    const CoverCase c = GetParam();
    // Exact comparison of floating point values works here because the frames in the table give
    // whole numbers at each step.
    EXPECT_EQ(ToolArtworkGeometry::coverSide(c.frame), c.side);
    const QRectF cell = ToolArtworkGeometry::cellRect(c.frame);
    EXPECT_EQ(cell.size(), QSizeF(c.side, c.side));
    // The cell starts outside the frame, so its left edge is zero or negative and the negated
    // value is the part cut off. A frame of 60 by 100 gets a cell from -20 to 80, which cuts 20 on
    // each side.
    EXPECT_EQ(-cell.left(), c.cutHorizontally);
    EXPECT_EQ(cell.right() - c.frame.width(), c.cutHorizontally);
    EXPECT_EQ(-cell.top(), c.cutVertically);
    EXPECT_EQ(cell.bottom() - c.frame.height(), c.cutVertically);
    // A sheet of one cell is that cell, so the sheet's rectangle and the cover rule must agree for
    // the same frame.
    const auto sheet = ToolArtworkGeometry::sheetRect({QStringLiteral("Sheet"), 1, 1, 0}, c.frame);
    ASSERT_TRUE(sheet.has_value());
    EXPECT_EQ(*sheet, cell);
}

INSTANTIATE_TEST_SUITE_P(Frames, ArtworkCover,
    ::testing::Values(CoverCase {QSizeF(100, 60), 100, 0, 20}, CoverCase {QSizeF(60, 100), 100, 20, 0},
        CoverCase {QSizeF(72, 72), 72, 0, 0}, CoverCase {QSizeF(80, 50), 80, 0, 15}));

TEST(ArtworkGeometry, TheCentreCellOfAThreeByThreeSheetInAWideFrame)
{
    // Both offsets meet in the vertical direction: the cover rule puts a cell's top at -20, and
    // the row above takes another 100, which gives -120. Horizontally nothing is cut, so only the
    // 100 of the column before remains.
    const auto sheet = ToolArtworkGeometry::sheetRect({QStringLiteral("Sheet"), 3, 3, 4}, QSizeF(100, 60));
    ASSERT_TRUE(sheet.has_value());
    // The sheet is 300 square; its centre cell starts 100 in and lands 20 above the frame's top.
    EXPECT_EQ(*sheet, QRectF(-100, -120, 300, 300));
}

// Columns and rows need separate checks. With 2 columns and no rows, index 0 would still work out
// as column 0 and row 0, although the sheet has no cell there.
TEST(ArtworkGeometry, ASheetWithoutColumnsOrRowsHasNoCell)
{
    EXPECT_FALSE(ToolArtworkGeometry::sheetRect({QStringLiteral("Sheet"), 0, 1, 0}, QSizeF(72, 72)).has_value());
    EXPECT_FALSE(ToolArtworkGeometry::sheetRect({QStringLiteral("Sheet"), 2, 0, 0}, QSizeF(72, 72)).has_value());
}

// --- artwork resolution ------------------------------------------------------------------

TEST(ArtworkResolution, AnExplicitArtworkWinsOverAnyMatch)
{
    const ToolArtwork own {QStringLiteral("ToolArtTextDiff"), 1, 1, 0};
    // Title key and symbol both come from a catalogue tool, so the lookup would find that tool's
    // artwork if the explicit one did not take precedence.
    const ToolDefinition &compress = tool(QStringLiteral("image-compress"));
    EXPECT_EQ(ToolArtworkResolver::resolvedArtwork(compress.titleKey, compress.systemImage, own), own);
}

TEST(ArtworkResolution, ASharedSymbolGivesTheArtworkOfTheFirstToolOfTheCurrentCatalogue)
{
    // image-to-pdf, pdf-to-images and similar-photos share this symbol; image-to-pdf comes first.
    const auto found = ToolArtworkResolver::resolvedArtwork(
        QStringLiteral("Something else"), QStringLiteral("photo.on.rectangle.angled"));
    // The title matches no tool, which leaves the symbol to decide. The result depends on
    // catalogue order: another tool with this symbol placed ahead of image-to-pdf would change it.
    EXPECT_EQ(found, tool(QStringLiteral("image-to-pdf")).artwork);
}

TEST(ArtworkResolution, AnEarlierToolMatchingByContainmentWinsOverALaterSymbolMatch)
{
    const ToolDefinition &first = tool(QStringLiteral("scan-ocr"));
    // The suffix makes the title contain the scan-ocr title without being equal to it, while the
    // symbol passed below belongs to qr-code. Both tools therefore match on something, and the
    // earlier one has to win.
    const QString title = first.title() + QStringLiteral(" Pro");
    const auto found = ToolArtworkResolver::resolvedArtwork(title, tool(QStringLiteral("qr-code")).systemImage);
    EXPECT_EQ(found, first.artwork);
}

struct TitleCase
{
    const char *name;
    // A function, so the title is looked up inside the running test. The expected artwork beside
    // it is read earlier, when GoogleTest generates the parameters.
    std::function<QString()> title;
    std::optional<ToolArtwork> expected;
};

class ArtworkByTitle : public ::testing::TestWithParam<TitleCase>
{
};

TEST_P(ArtworkByTitle, MatchesExactlyAndCaseSensitively)
{
    const TitleCase &c = GetParam();
    // The symbol belongs to no tool, so a result can come from the title alone.
    EXPECT_EQ(ToolArtworkResolver::resolvedArtwork(c.title(), QStringLiteral("no.such.symbol")), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Titles, ArtworkByTitle,
    ::testing::Values(TitleCase {"key", [] { return tool(QStringLiteral("image-resize")).titleKey; },
                          tool(QStringLiteral("image-resize")).artwork},
        TitleCase {"localized", [] { return tool(QStringLiteral("image-resize")).title(); },
            tool(QStringLiteral("image-resize")).artwork},
        TitleCase {"with a suffix", [] { return tool(QStringLiteral("zip-tool")).title() + QStringLiteral(" (beta)"); },
            tool(QStringLiteral("zip-tool")).artwork},
        TitleCase {"earlier catalogue only", [] { return tool(QStringLiteral("burst-photo-review")).title(); },
            tool(QStringLiteral("burst-photo-review")).artwork},
        TitleCase {"nothing", [] { return QStringLiteral("Quite unrelated"); }, std::nullopt}),
    [](const ::testing::TestParamInfo<TitleCase> &param) {
        std::string name = param.param.name;
        // GoogleTest accepts only letters, digits and underscores in parameter names, so "with a
        // suffix" becomes "with_a_suffix". The cast is needed because isalnum is undefined for
        // negative char values.
        for (char &ch : name)
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST(ArtworkResolution, ATitleDifferingOnlyInLetterCaseDoesNotMatch)
{
    const QString title = tool(QStringLiteral("image-resize")).title();
    const QString lower = title.toLower();
    // In a language without capitals the lowered title would equal the original and match rightly,
    // so the check below would say nothing about letter case.
    ASSERT_NE(lower, title) << "the title has no capitals in this language";
    EXPECT_FALSE(ToolArtworkResolver::resolvedArtwork(lower, QStringLiteral("no.such.symbol")).has_value());
}

// --- refresh guard -----------------------------------------------------------------------

struct PullCase
{
    bool allows;
    bool running;
    bool runs;
};

class RefreshPull : public ::testing::TestWithParam<PullCase>
{
};

TEST_P(RefreshPull, RunsOnlyWhenAllowedAndIdle)
{
    const PullCase c = GetParam();
    EXPECT_EQ(ToolAutoRefresh::shouldRunOnPull(c.allows, c.running), c.runs);
}

// The four combinations of the two flags are the whole input space, and a single one of them runs.
INSTANTIATE_TEST_SUITE_P(Cases, RefreshPull,
    ::testing::Values(PullCase {true, false, true}, PullCase {true, true, false}, PullCase {false, false, false},
        PullCase {false, true, false}));

struct StateCase
{
    bool refreshes;
    Qt::ApplicationState state;
    bool running;
    bool runs;
};

class RefreshState : public ::testing::TestWithParam<StateCase>
{
};

TEST_P(RefreshState, RunsOnlyWhenActiveAskedForAndIdle)
{
    const StateCase c = GetParam();
    EXPECT_EQ(ToolAutoRefresh::shouldRunOnStateChange(c.refreshes, c.state, c.running), c.runs);
}

// The first row meets all three conditions, and each later row breaks exactly one of them. A wrong
// result therefore points to the condition that was ignored.
INSTANTIATE_TEST_SUITE_P(Cases, RefreshState,
    ::testing::Values(StateCase {true, Qt::ApplicationActive, false, true},
        StateCase {true, Qt::ApplicationActive, true, false}, StateCase {false, Qt::ApplicationActive, false, false},
        StateCase {true, Qt::ApplicationInactive, false, false}, StateCase {true, Qt::ApplicationHidden, false, false},
        StateCase {true, Qt::ApplicationSuspended, false, false}));

namespace {

// A reload that stays under way until the test finishes it.
struct PendingReload
{
    // Counts started reloads, whether or not they have finished.
    int calls = 0;
    // Completion callbacks in the order the runs started, so index 0 belongs to the first run.
    // They stay here after being called, which lets a test call one twice.
    std::vector<std::function<void()>> finishers;

    // The returned function captures this object, so the PendingReload must outlive the guard that
    // holds the action. The tests declare it first for that reason.
    ToolAutoRefresh::Action action()
    {
        return [this](std::function<void()> finished) {
            ++calls;
            finishers.push_back(std::move(finished));
        };
    }
    // Needs at least one started run, since back() on an empty vector is undefined.
    void finishLast() { finishers.back()(); }
};

} // namespace

TEST(AutoRefresh, NothingRunsWhenTheScreenIsShown)
{
    PendingReload reload;
    // The first flag allows pulls and the second allows a run on return to the foreground. With
    // both on, a run started by mere construction would show up in the count.
    ToolAutoRefresh refresh(true, true, reload.action());
    EXPECT_EQ(reload.calls, 0);
    EXPECT_FALSE(refresh.isRunning());
}

TEST(AutoRefresh, APullOnAScreenThatDoesNotAllowItCallsNothing)
{
    PendingReload reload;
    ToolAutoRefresh refresh(false, true, reload.action());
    EXPECT_FALSE(refresh.pullToRefresh());
    EXPECT_EQ(reload.calls, 0);
}

TEST(AutoRefresh, NeverTwoRunsAtOnceAndALateTriggerIsDroppedNotQueued)
{
    PendingReload reload;
    ToolAutoRefresh refresh(true, true, reload.action());
    refresh.applicationStateChanged(Qt::ApplicationActive); // the first activation is the screen showing
    EXPECT_TRUE(refresh.pullToRefresh());
    EXPECT_TRUE(refresh.isRunning());
    EXPECT_FALSE(refresh.pullToRefresh());
    EXPECT_FALSE(refresh.run()) << "the run checks again by itself";
    EXPECT_FALSE(refresh.applicationStateChanged(Qt::ApplicationInactive));
    // Coming back from inactive is a trigger that would normally start a run. It arrives during
    // the first one, so it returns false and is forgotten.
    EXPECT_FALSE(refresh.applicationStateChanged(Qt::ApplicationActive));
    EXPECT_EQ(reload.calls, 1);
    reload.finishLast();
    EXPECT_FALSE(refresh.isRunning());
    EXPECT_EQ(reload.calls, 1) << "a dropped trigger must not run afterwards";
    // Finishing must leave the guard ready for the next trigger, not merely mark the old run as
    // over.
    EXPECT_TRUE(refresh.pullToRefresh());
    EXPECT_EQ(reload.calls, 2);
}

TEST(AutoRefresh, ReturningToTheForegroundRunsOnceFromInactiveOrBackground)
{
    for (const Qt::ApplicationState away : {Qt::ApplicationInactive, Qt::ApplicationHidden}) {
        // Each away state gets its own guard, because the first activation is treated specially
        // once per guard.
        PendingReload reload;
        ToolAutoRefresh refresh(false, true, reload.action());
        EXPECT_FALSE(refresh.applicationStateChanged(Qt::ApplicationActive)) << "first activation";
        EXPECT_FALSE(refresh.applicationStateChanged(away));
        // The run is tied to the change from an away state to active, not to being active: the
        // repeated active report that follows starts nothing.
        EXPECT_TRUE(refresh.applicationStateChanged(Qt::ApplicationActive));
        EXPECT_FALSE(refresh.applicationStateChanged(Qt::ApplicationActive)) << "no change, no run";
        EXPECT_EQ(reload.calls, 1);
    }
}

TEST(AutoRefresh, AScreenThatDoesNotRefreshOnForegroundIgnoresReturns)
{
    PendingReload reload;
    ToolAutoRefresh refresh(true, false, reload.action());
    refresh.applicationStateChanged(Qt::ApplicationActive);
    refresh.applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(refresh.applicationStateChanged(Qt::ApplicationActive));
    EXPECT_EQ(reload.calls, 0);
}

TEST(AutoRefresh, AStaleFinishDoesNotEndALaterRun)
{
    PendingReload reload;
    ToolAutoRefresh refresh(true, false, reload.action());
    ASSERT_TRUE(refresh.pullToRefresh());
    reload.finishers[0]();
    ASSERT_TRUE(refresh.pullToRefresh());
    // The guard has to tell its runs apart. If a completion merely cleared a running flag, this
    // old callback would end the second run and let a third start beside it.
    reload.finishers[0](); // the first run's completion, called again
    EXPECT_TRUE(refresh.isRunning());
    reload.finishers[1]();
    EXPECT_FALSE(refresh.isRunning());
}

TEST(AutoRefresh, ARunFinishingAfterTheScreenIsGoneIsHarmless)
{
    PendingReload reload;
    {
        // The inner scope destroys the guard while its run is under way. The completion kept in
        // reload outlives it and must not touch the destroyed object when called below.
        ToolAutoRefresh refresh(true, false, reload.action());
        ASSERT_TRUE(refresh.pullToRefresh());
    }
    reload.finishLast();
    EXPECT_EQ(reload.calls, 1);
}

// --- wait card figures -------------------------------------------------------------------

struct ProgressCase
{
    double progress;
    double clamped;
    const char *percent; // in en_US
};

class WaitProgress : public ::testing::TestWithParam<ProgressCase>
{
};

TEST_P(WaitProgress, IsClampedForPercentageAndBar)
{
    const ProgressCase c = GetParam();
    EXPECT_DOUBLE_EQ(ToolWaitRequest::clampedProgress(c.progress), c.clamped);
    // The locale is fixed so that the expected text does not depend on the machine running the
    // test.
    EXPECT_EQ(ToolWaitRequest::percentText(c.progress, QLocale(QStringLiteral("en_US"))), QLatin1String(c.percent));
    ToolWaitRequest request;
    request.progress = c.progress;
    ASSERT_TRUE(request.displayedProgress().has_value());
    EXPECT_DOUBLE_EQ(*request.displayedProgress(), c.clamped);
}

// NaN needs its own handling, because comparisons with it are false and a plain clamp would let it
// through; here it counts as 0. The value 0.125 is 12.5 percent and shows as 12, so this half is
// not rounded up.
INSTANTIATE_TEST_SUITE_P(Values, WaitProgress,
    ::testing::Values(ProgressCase {-0.2, 0.0, "0%"}, ProgressCase {1.7, 1.0, "100%"},
        ProgressCase {0.456, 0.456, "46%"}, ProgressCase {0.0, 0.0, "0%"}, ProgressCase {1.0, 1.0, "100%"},
        ProgressCase {0.125, 0.125, "12%"}, ProgressCase {std::numeric_limits<double>::quiet_NaN(), 0.0, "0%"}));

TEST(WaitProgress, UnknownProgressShowsNoFigure)
{
    // A request starts without progress, and that must stay distinct from 0, which does show a
    // figure.
    EXPECT_FALSE(ToolWaitRequest {}.displayedProgress().has_value());
}

TEST(WaitProgress, ThePercentageFollowsTheLocalesNumberStyle)
{
    // French puts a no-break space before the sign, and an ordinary space would not compare equal.
    const QString nbsp(QChar(0x00A0));
    EXPECT_EQ(ToolWaitRequest::percentText(0.456, QLocale(QStringLiteral("fr_FR"))),
        QStringLiteral("46") + nbsp + QStringLiteral("%"));
    EXPECT_EQ(ToolWaitRequest::percentText(0.456, QLocale(QStringLiteral("tr_TR"))), QStringLiteral("%46"));
    EXPECT_EQ(ToolWaitRequest::percentText(0.456, QLocale(QStringLiteral("ja_JP"))), QStringLiteral("46%"));
}

struct WaitCase
{
    bool isAlbum;
    std::optional<QString> cancelTitle;
    bool hasCancel;
    bool button;
    bool pause;
    const char *symbol;
};

class WaitCard : public ::testing::TestWithParam<WaitCase>
{
};

TEST_P(WaitCard, ChoosesSymbolsButtonAndGuidanceFromTheRequest)
{
    const WaitCase c = GetParam();
    ToolWaitRequest request;
    request.isAlbum = c.isAlbum;
    request.cancelTitle = c.cancelTitle;
    // An action left unset is an empty function, which counts as having none; the lambda does
    // nothing but makes it present.
    if (c.hasCancel)
        request.cancel = [] {};
    // The button needs both a title and an action, whereas pausing follows from the title alone.
    // The row with the pause title and no action therefore expects no button but still the pause
    // symbol and guidance.
    EXPECT_EQ(request.showsCancelButton(), c.button);
    EXPECT_EQ(request.canPause(), c.pause);
    EXPECT_EQ(request.symbolName(), QLatin1String(c.symbol));
    EXPECT_EQ(request.cancelSymbolName(), c.pause ? QStringLiteral("pause.fill") : QStringLiteral("xmark"));
    EXPECT_EQ(ToolWaitRequest::durationText(request.isAlbum),
        AppLocalization::string(c.isAlbum ? QStringLiteral("wait.album.duration") : QStringLiteral("wait.duration")));
    EXPECT_EQ(ToolWaitRequest::interactionText(request.canPause()),
        AppLocalization::string(
            c.pause ? QStringLiteral("wait.interaction.pause") : QStringLiteral("wait.interaction.locked")));
}

INSTANTIATE_TEST_SUITE_P(Requests, WaitCard,
    ::testing::Values(WaitCase {true, QStringLiteral("暂停分析"), true, true, true, "photo.stack"},
        WaitCase {false, QStringLiteral("取消"), true, true, false, "hourglass"},
        WaitCase {false, QStringLiteral("暂停分析"), false, false, true, "hourglass"}, // title alone
        WaitCase {true, std::nullopt, true, false, false, "photo.stack"},              // action alone
        WaitCase {false, std::nullopt, false, false, false, "hourglass"}));

TEST(WaitCard, TheGuidanceTextsDifferSoTheChoiceIsVisible)
{
    // If both variants read the same, the table above would pass even when the wrong one was
    // chosen.
    EXPECT_NE(ToolWaitRequest::durationText(true), ToolWaitRequest::durationText(false));
    EXPECT_NE(ToolWaitRequest::interactionText(true), ToolWaitRequest::interactionText(false));
    EXPECT_NE(ToolWaitRequest::desktopText(), QStringLiteral("wait.desktop.background")) << "no translation";
}
