// The background replacement screen's state over real files, a real history file and the real engines.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "features/enhancement/backgroundreplacement/BackgroundReplacementState.h"

#include "DiscPhoto.h"
#include "support/RefusedPictures.h"
#include "support/ScreenFixture.h"

namespace {

// Drives the screen's state object through loads, cut-outs, style changes and exports, and checks
// its properties, the history rows and the files in the export folder. Loading, cutting out and
// composing go on after the call returns, so the tests call settle before they look at the
// outcome. That wait runs the event loop until the state is no longer busy, for at most the 60
// seconds set here. The export folder is the live one and not a temporary, so it is removed before
// and after each test to keep the file counts exact.
constexpr int backgroundReplacementStateTimeoutMs = 60000;

class BackgroundState : public ScreenFixture
{
protected:
    QTemporaryDir files;
    QString exportFolder;

    void SetUp() override
    {
        exportFolder = FileExportService::liveDirectoryPath();
        // Removes the folder itself and not just its files, so the code under test also has to
        // cope with a folder that is not there yet.
        QDir(exportFolder).removeRecursively();
    }
    void TearDown() override { QDir(exportFolder).removeRecursively(); }

    QString photo(const QString &name)
    {
        const QString path = files.filePath(name);
        EXPECT_TRUE(discPhoto().save(path, "PNG"));
        return path;
    }
    static void settle(const BackgroundReplacementState &state)
    {
        // A failed assertion leaves only this helper, so after a timeout the calling test still
        // runs on to its own checks.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !state.isBusy(); }, backgroundReplacementStateTimeoutMs));
    }
    // Reads the same store that the tests hand to the state, so rows it records are seen here.
    qsizetype rows() { return m_history->items().size(); }
};

} // namespace

TEST_F(BackgroundState, CutoutStylesAndExportsAndWhatTheyRecord)
{
    // Without a path the state starts with no cut-out; the later tests pass one in to skip the
    // removal step.
    BackgroundReplacementState state(*m_history, std::nullopt);
    // Nothing loaded: nothing happens.
    state.removeBackground();
    state.exportResult();
    EXPECT_FALSE(state.isBusy());
    EXPECT_FALSE(state.error().has_value());

    state.loadInput(photo(QStringLiteral("in.png")));
    settle(state);
    ASSERT_TRUE(state.inputPath().has_value());
    // The state works on a copy with a name of its own, not on the picked file in.png.
    EXPECT_TRUE(QFileInfo(*state.inputPath()).fileName().startsWith(QStringLiteral("background-replacement-input-")));
    state.removeBackground();
    // Checked before the event loop runs again: the call itself has to mark the state as
    // processing.
    EXPECT_TRUE(state.isProcessing());
    settle(state);
    ASSERT_TRUE(state.cutoutPath().has_value()) << (state.error() ? state.error()->what() : "");
    EXPECT_EQ(state.style(), BackgroundStyle::transparent);
    // With the transparent style the cut-out file is itself the result, and nothing is composed.
    EXPECT_EQ(state.resultPath(), state.cutoutPath());
    ASSERT_EQ(rows(), 1);
    EXPECT_EQ(m_history->items().first().toolID, QStringLiteral("background-replacement"));

    // A transparent export after a cut-out made here records nothing.
    state.exportResult();
    EXPECT_EQ(rows(), 1);
    // Gradient clears the result; transparent shows the cut-out again, with no new file.
    state.setStyle(BackgroundStyle::gradient);
    EXPECT_FALSE(state.resultPath().has_value());
    state.setStyle(BackgroundStyle::transparent);
    EXPECT_EQ(state.resultPath(), state.cutoutPath());
    // The one file is the cut-out. Neither the transparent export nor the style changes wrote
    // another.
    EXPECT_EQ(QDir(exportFolder).entryList(QDir::Files).size(), 1);

    // The photo style without a photo composes on white; two exports make two rows.
    state.setStyle(BackgroundStyle::photo);
    state.exportResult();
    settle(state);
    ASSERT_TRUE(state.resultPath().has_value());
    // The corner lies far outside the disc, so it is clear in the cut-out and shows the
    // background. The white has to be exact here.
    EXPECT_EQ(QImage(*state.resultPath()).pixel(0, 0), qRgb(255, 255, 255));
    const QString first = *state.resultPath();
    state.exportResult();
    settle(state);
    EXPECT_NE(*state.resultPath(), first);
    // One row from the cut-out and one from each of the two composed exports.
    EXPECT_EQ(rows(), 3);

    // A background photo clears the result; a new input clears the cut-out, keeping style and photo.
    state.loadBackground(photo(QStringLiteral("bg.png")));
    settle(state);
    ASSERT_TRUE(state.backgroundPath().has_value());
    EXPECT_FALSE(state.resultPath().has_value());
    state.loadInput(photo(QStringLiteral("next.png")));
    settle(state);
    EXPECT_FALSE(state.cutoutPath().has_value());
    EXPECT_FALSE(state.resultPath().has_value());
    EXPECT_EQ(state.style(), BackgroundStyle::photo);
    EXPECT_TRUE(state.backgroundPath().has_value());
}

TEST_F(BackgroundState, LoadsCountAndAnEmptyItemKeepsTheInput)
{
    BackgroundReplacementState state(*m_history, std::nullopt);
    state.loadInput(photo(QStringLiteral("a.png")));
    state.loadBackground(photo(QStringLiteral("b.png")));
    // Photo and background loads share one count. There is no wait between the two calls, so both
    // are still open here.
    EXPECT_EQ(state.pendingInputLoads(), 2);
    EXPECT_TRUE(state.isBusy());
    settle(state);
    const auto input = state.inputPath();
    ASSERT_TRUE(input.has_value());
    // The copies live in the screen's own folder, closed to other users.
    EXPECT_EQ(QFileInfo(QFileInfo(*input).path()).permissions() & (QFile::ReadGroup | QFile::ReadOther),
        QFile::Permissions());

    QFile empty(files.filePath(QStringLiteral("empty.jpg")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    state.loadInput(empty.fileName());
    settle(state);
    ASSERT_TRUE(state.error().has_value());
    EXPECT_EQ(state.error()->kind(), ProcessingError::Kind::mediaNotAvailable);
    // A failed load reports its error but leaves the earlier photo in place.
    EXPECT_EQ(state.inputPath(), input);

    // What is no picture, or too large, is refused by name, as photo or as background, and not copied.
    const QDir copies(QFileInfo(*input).path());
    for (const RefusedPicture &refused : makeRefusedPictures(files.path())) {
        for (const bool background : {false, true}) {
            SCOPED_TRACE(std::string(refused.kind) + (background ? " as background" : ""));
            background ? state.loadBackground(refused.path) : state.loadInput(refused.path);
            settle(state);
            ASSERT_TRUE(state.error().has_value());
            EXPECT_TRUE(state.error()->errorDescription().contains(QFileInfo(refused.path).fileName()));
            EXPECT_EQ(state.inputPath(), input);
            // The two files are the copies of a.png and b.png made at the start; a refused file
            // that was copied would make a third.
            EXPECT_EQ(copies.entryList(QDir::Files).size(), 2);
        }
    }
}

TEST_F(BackgroundState, APreloadedCutoutIsRecordedOnce)
{
    QImage cut(40, 30, QImage::Format_ARGB32);
    cut.fill(Qt::transparent);
    const QString path = files.filePath(QStringLiteral("cut.png"));
    ASSERT_TRUE(cut.save(path, "PNG"));
    BackgroundReplacementState state(*m_history, path);
    // No wait is needed: a cut-out handed to the constructor is the result at once, since the
    // starting style is transparent.
    EXPECT_EQ(state.resultPath(), std::optional<QString>(path));
    state.exportResult();
    state.exportResult();
    // This cut-out was not made here, so no row exists until the first export adds one. The second
    // export must not add another.
    EXPECT_EQ(rows(), 1);
}

TEST_F(BackgroundState, AResultTheHistoryRefusesIsStillShownWithoutAWord)
{
    QImage cut(40, 30, QImage::Format_ARGB32);
    cut.fill(Qt::transparent);
    const QString path = files.filePath(QStringLiteral("cut.png"));
    ASSERT_TRUE(cut.save(path, "PNG"));
    {
        // Another connection makes the history refuse every new row.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("refuse-rows"));
        db.setDatabaseName(m_folder.filePath(QStringLiteral("history.sqlite")));
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        // A trigger is stored in the database file, so it also acts on the connection the history
        // itself uses. Inserts fail, while reading goes on working.
        ASSERT_TRUE(query.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON processed_items "
                                              "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
        db.close();
    }
    // Has to come after the braces: db and query must be gone first, or Qt warns that the
    // connection is still in use.
    QSqlDatabase::removeDatabase(QStringLiteral("refuse-rows"));
    BackgroundReplacementState state(*m_history, path);
    // White needs a composed picture, so the export writes a new file and then meets the refusal.
    state.setStyle(BackgroundStyle::white);
    state.exportResult();
    settle(state);
    EXPECT_FALSE(state.error().has_value());
    ASSERT_TRUE(state.resultPath().has_value());
    EXPECT_TRUE(QFileInfo::exists(*state.resultPath()));
    // The cut-out lies in the test's own folder, so the single file here is the composed result,
    // kept although it has no row.
    EXPECT_EQ(QDir(exportFolder).entryList(QDir::Files | QDir::Hidden).size(), 1);
}
