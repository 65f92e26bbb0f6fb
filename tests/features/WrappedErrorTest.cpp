// Errors that tell another error inside their own text: the inner error's detail stays, and both
// texts are looked up when shown, so a language switch after the failure reaches them.
#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>

#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingError.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "features/enhancement/videotogif/VideoToGIFState.h"
#include "features/organization/duplicates/DiskDuplicateFinderState.h"
#include "platform/settings/Settings.h"
#include "support/ScreenFixture.h"
#include "support/TestClips.h"

namespace {

constexpr int wrappedErrorTimeoutMs = 60000;

// The rows are built when the tests are registered, before a fixture and its folder exist. That is
// why the parts that depend on a path are functions taking `folder`.
struct WrappedErrorRow
{
    const char *name;
    // The format text around the inner error.
    const char *key;
    // The inner error the failure over `folder` told, and its words.
    std::function<ProcessingError(const QString &folder)> inner;
    // Empty when the inner error has none; the description with detail is then the plain
    // description, with no line break added.
    QString detail;
    // Fails the tool once over files in `folder` and gives the error its state holds.
    std::function<std::optional<ProcessingError>(ProcessingHistoryStore &, const QString &folder)> fail;
};

// GoogleTest finds this by the argument's type, so it has to stay in the same namespace as the
// row. Without it a failing row would be printed as raw bytes.
void PrintTo(const WrappedErrorRow &row, std::ostream *out)
{
    *out << row.name;
}

// Three copies of one content in `folder`, so a scan finds a group with two to trash.
QString wrappedErrorCopies(const QString &folder)
{
    const QString copies = QDir(folder).filePath(QStringLiteral("copies"));
    QDir().mkpath(copies);
    for (int i = 0; i < 3; ++i) {
        // Closed at the end of each round, so the 3000 bytes are written out before the caller
        // starts a scan.
        QFile file(QDir(copies).filePath(QStringLiteral("copy%1.bin").arg(i)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(3000, 'c'));
    }
    return copies;
}

// Choosing the folder starts the scan. With `trash` the scan must succeed and must itself have
// selected files, as nothing here selects any; the error then comes from trashing. Otherwise the
// scan's own error is returned, whatever it is.
std::optional<ProcessingError> wrappedErrorOfDuplicates(
    DiskDuplicateFinderService service, const QString &folder, bool trash)
{
    DiskDuplicateFinderState state(std::move(service));
    state.selectFolder(wrappedErrorCopies(folder));
    EXPECT_TRUE(QTest::qWaitFor([&state] { return !state.isScanning(); }, wrappedErrorTimeoutMs));
    if (trash) {
        EXPECT_FALSE(state.error());
        EXPECT_FALSE(state.selectedFileIDs().isEmpty());
        state.trashSelectedFiles();
        EXPECT_TRUE(QTest::qWaitFor([&state] { return !state.isTrashing(); }, wrappedErrorTimeoutMs));
    }
    return state.error();
}

// Loads `path` into a video to GIF state and, when `run`, makes a GIF after moving the video away.
std::optional<ProcessingError> wrappedErrorOfGIF(ProcessingHistoryStore &history, const QString &path, bool run)
{
    VideoToGIFState state(history);
    state.loadVideo(path);
    EXPECT_TRUE(QTest::qWaitFor([&state] { return !state.isBusy(); }, wrappedErrorTimeoutMs));
    if (run) {
        EXPECT_FALSE(state.error());
        // Moved only once the video has loaded, so that the load succeeds and the run alone fails
        // on a path that no longer exists.
        EXPECT_TRUE(QFile::rename(path, path + QStringLiteral(".away")));
        state.generateGIF();
        // Processing has to be on as soon as the call returns. If it started later, the wait below
        // would end at once and the error would be read too early.
        EXPECT_TRUE(state.isProcessing());
        EXPECT_TRUE(QTest::qWaitFor([&state] { return !state.isProcessing(); }, wrappedErrorTimeoutMs));
        EXPECT_FALSE(state.exportResult());
    }
    return state.error();
}

class WrappedError : public ScreenFixture, public ::testing::WithParamInterface<WrappedErrorRow>
{
protected:
    // The test switches this shared setting to German, so it is set anew before each row and
    // removed after it, even when an assertion ended the test early.
    void SetUp() override { Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("en")); }
    void TearDown() override { Settings::standard().remove(AppLocalization::languageSettingKey); }
};

TEST_P(WrappedError, KeepsTheInnerDetailAndFollowsTheLanguage)
{
    const WrappedErrorRow &row = GetParam();
    const QString key = QString::fromLatin1(row.key);
    const std::optional<ProcessingError> error = row.fail(*m_history, m_folder.path());
    ASSERT_TRUE(error);
    const ProcessingError inner = row.inner(m_folder.path());
    // `inner` is made without a detail, yet its wrapper has to equal the tool's error when that
    // carries one. Equality therefore does not look at the detail, which needs its own check.
    EXPECT_EQ(*error, ProcessingError::around(key, inner));
    EXPECT_EQ(error->detail(), row.detail);
    const QString english = AppLocalization::format(key, {inner.errorDescription()});
    EXPECT_EQ(error->errorDescription(), english);
    EXPECT_EQ(error->descriptionWithDetail(), row.detail.isEmpty() ? english : english + u'\n' + row.detail);

    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("de"));
    // Worked out anew, as the inner description changes with the language too.
    const QString german = AppLocalization::format(key, {inner.errorDescription()});
    // Were the two texts equal, the next check could not tell a description that follows the
    // language from one fixed at the failure.
    EXPECT_NE(german, english);
    EXPECT_EQ(error->errorDescription(), german);
    EXPECT_EQ(error->detail(), row.detail);
}

INSTANTIATE_TEST_SUITE_P(Tools, WrappedError,
    ::testing::Values(
        WrappedErrorRow {"duplicate scan", "duplicate.error",
            [](const QString &) { return ProcessingError::genericFailure(); }, QStringLiteral("sector 7 unreadable"),
            [](ProcessingHistoryStore &, const QString &folder) {
                return wrappedErrorOfDuplicates(
                    DiskDuplicateFinderService([](const DiskFileItem &, const std::function<void()> &) -> QString {
                        // Not a `ProcessingError`: the inner error becomes the generic failure,
                        // and the exception's text survives as the detail.
                        throw std::runtime_error("sector 7 unreadable");
                    }),
                    folder, false);
            }},
        WrappedErrorRow {"duplicate trash", "duplicate.error",
            [](const QString &) { return ProcessingError(ProcessingError::Kind::unableToWrite); },
            QStringLiteral("trash index locked"),
            [](ProcessingHistoryStore &, const QString &folder) {
                return wrappedErrorOfDuplicates(DiskDuplicateFinderService({},
                                                    [](const QString &) {
                                                        // Already a `ProcessingError`, so its kind is kept
                                                        // as the inner error, unlike the runtime error above
                                                        // that turns generic.
                                                        throw ProcessingError(ProcessingError::Kind::unableToWrite)
                                                            .withDetail(QStringLiteral("trash index locked"));
                                                    }),
                    folder, true);
            }},
        // The GIF's own failures carry no words of a library: the detail stays empty.
        WrappedErrorRow {"video to GIF load", "video-to-gif.load-failed",
            [](const QString &folder) {
                return ProcessingError::unreadableFile(QDir(folder).filePath(QStringLiteral("note.mov")));
            },
            QString(),
            [](ProcessingHistoryStore &history, const QString &folder) {
                const QString note = QDir(folder).filePath(QStringLiteral("note.mov"));
                QFile file(note);
                EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                // The file exists and can be opened; it is the content that is no video.
                file.write("no movie");
                file.close();
                return wrappedErrorOfGIF(history, note, false);
            }},
        WrappedErrorRow {"video to GIF run", "video-to-gif.failed",
            [](const QString &folder) {
                return ProcessingError::unreadableFile(QDir(folder).filePath(QStringLiteral("clip.mp4")));
            },
            QString(),
            [](ProcessingHistoryStore &history, const QString &folder) {
                // Has to be a real video, since the load must succeed before the run can fail.
                const QString clip = TestClips::clip(
                    folder, QStringLiteral("clip.mp4"), {.width = 160, .height = 120, .frames = 15, .tone = false});
                EXPECT_FALSE(clip.isEmpty());
                return wrappedErrorOfGIF(history, clip, true);
            }}));

} // namespace
