// A file batch's failures as its rows show them.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingError.h"
#include "platform/settings/Settings.h"
#include "platform/threading/CancellationToken.h"
#include "shared/mactasks/BatchFiles.h"

namespace {

// Stands in for a real batch's row type when BatchFiles::run is instantiated. The optionals start
// empty, so a row whose work succeeds can be told from a failed one by errorMessage having no
// value.
struct BatchFilesRow
{
    QString input;
    qint64 inputSize = 0;
    std::optional<QString> output;
    qint64 outputSize = 0;
    std::optional<QString> errorMessage;
    std::optional<ProcessingError> failure;
};

} // namespace

TEST(BatchFilesFailures, ALibrarysOwnWordsAreOnlyTheDetailOfTheRowsFailure)
{
    // The language is pinned because the item-failed text is compared in two languages below, and
    // a machine's own setting would otherwise decide the first one.
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("zh-Hans"));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QStringList inputs;
    // The order of the names fixes the row indexes used below: own is 0, library 1, unknown 2 and
    // fine 3.
    for (const char *name : {"own.png", "library.png", "unknown.png", "fine.png"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("picture");
        inputs << file.fileName();
    }
    const ProcessingError own = ProcessingError::invalidOperation(QStringLiteral("这张图片没有人脸"));
    const QList<BatchFilesRow> rows = BatchFiles::run<BatchFilesRow>(
        inputs, 2, CancellationToken(),
        [&](const QString &input, const BatchFiles::ProgressSink &) {
            const QString name = QFileInfo(input).fileName();
            // Each input takes a different way out: a ProcessingError, a standard exception, a
            // thrown int that no std::exception handler would match, and a normal return.
            if (name == QStringLiteral("own.png"))
                throw own;
            if (name == QStringLiteral("library.png"))
                throw std::runtime_error("Input/output error while reading");
            if (name == QStringLiteral("unknown.png"))
                throw 7;
            return input + QStringLiteral(".out");
        },
        [](BatchFilesRow &, const QString &written) { return written; }, {});
    // Asserted rather than expected, because the indexing below needs all four rows even though
    // three inputs failed.
    ASSERT_EQ(rows.size(), 4);

    const QString itemFailed = AppLocalization::string(QStringLiteral("mac-tasks.item-failed"));
    EXPECT_EQ(rows[0].errorMessage, own.errorDescription());
    EXPECT_EQ(rows[0].failure, own);
    // Row 1 carries a detail and row 2 has none, yet both must equal itemFailure(), so equality of
    // failures does not take the detail into account.
    for (const int failed : {1, 2}) {
        SCOPED_TRACE(failed);
        EXPECT_EQ(rows[failed].errorMessage, itemFailed);
        ASSERT_TRUE(rows[failed].failure.has_value());
        EXPECT_EQ(*rows[failed].failure, BatchFiles::itemFailure());
    }
    EXPECT_FALSE(rows[1].errorMessage->contains(QStringLiteral("Input/output")));
    // The library's text stays reachable through detail() for diagnosis, while the message shown
    // in the row leaves it out.
    EXPECT_EQ(rows[1].failure->detail(), QStringLiteral("Input/output error while reading"));
    EXPECT_TRUE(rows[2].failure->detail().isEmpty());
    EXPECT_FALSE(rows[3].errorMessage.has_value());
    EXPECT_EQ(rows[3].output, inputs[3] + QStringLiteral(".out"));

    // The row's failure says it again in the next language, still without the library's words.
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("de"));
    // errorDescription() has to look its text up when called. A string stored at the time of the
    // failure would still be in the first language and fail both checks.
    EXPECT_EQ(rows[1].failure->errorDescription(), AppLocalization::string(QStringLiteral("mac-tasks.item-failed")));
    EXPECT_NE(rows[1].failure->errorDescription(), itemFailed);
    Settings::standard().remove(AppLocalization::languageSettingKey);
}
