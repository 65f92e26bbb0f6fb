// Qt's own dialog texts, dates and sizes in the interface language, also where Qt ships no
// translation of it.
#include <QAbstractProxyModel>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "core/localization/QtDialogTranslation.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/ui/FileDialogs.h"

namespace {

// Fixture shared by the tests that switch the interface language for the whole application.
class QtDialogTexts : public ::testing::Test
{
protected:
    // Runs after a failed assertion too, so the language a test applied last does not stay on for
    // the next test.
    void TearDown() override { QtDialogTranslation::clear(); }
};

} // namespace

TEST_F(QtDialogTexts, TheFileDialogSpeaksEveryInterfaceLanguage)
{
    const struct
    {
        const char *code;
        const char *lookIn;
        const char *cancel;
    } cases[] = {
        {"id", "Cari di:", "Batal"},
        {"vi", "Tìm trong:", "Hủy"},
        {"de", "Suchen in:", "Abbrechen"},
        {"en", "Look in:", "Cancel"},
    };
    for (const auto &c : cases) {
        const QString code = QString::fromLatin1(c.code);
        QtDialogTranslation::apply(code);
        // The English source text is the lookup key. For "en" the expected text equals that key,
        // which is also what translate() returns when it finds no translation.
        EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QString::fromUtf8(c.lookIn)) << c.code;
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8(c.cancel)) << c.code;
        EXPECT_EQ(QLocale().language(), QLocale(code).language()) << c.code;
    }
    EXPECT_TRUE(QtDialogTranslation::hasOwnTable(QStringLiteral("id")));
    EXPECT_FALSE(QtDialogTranslation::hasOwnTable(QStringLiteral("de"))) << "Qt's own translation serves German";
}

// Qt's own file dialog lists the modification date and size in the interface language's form.
TEST_F(QtDialogTexts, TheFileListShowsDatesAndSizesInTheInterfaceLanguage)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("report.pdf"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The size must not be zero, because the wait further down takes a size above zero as the
        // sign that the file has been read.
        file.write(QByteArray(2'450'000, 'x'));
    }
    const QDateTime modified(QDate(2024, 3, 5), QTime(14, 30));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The time is set through a second handle, after the writing one has closed, so no late
        // write can move it again. setFileTime needs an open file.
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    for (const QString &code : {QStringLiteral("fr"), QStringLiteral("vi")}) {
        QtDialogTranslation::apply(code);
        QFileDialog dialog(nullptr, QString(), folder.path());
        // The proxy model and the QFileSystemModel child belong to Qt's own widget dialog; a
        // native dialog would not offer them to inspect.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        FileDialogs::localize(&dialog);
        QAbstractProxyModel *listing = dialog.proxyModel();
        ASSERT_NE(listing, nullptr);
        auto *files = dialog.findChild<QFileSystemModel *>();
        ASSERT_NE(files, nullptr);
        const QModelIndex file = files->index(path);
        // QFileSystemModel collects file details in a background thread, so the rows are read
        // after the event loop has delivered them.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return files->fileInfo(file).size() > 0 && files->rowCount(file.parent()) > 0; }));
        const QModelIndex shown = listing->mapFromSource(file);
        const QLocale locale(code);
        // Columns are those of QFileSystemModel: 3 is the modification date, 1 the size. They are
        // read through the proxy, since that is what the view shows.
        EXPECT_EQ(listing->index(shown.row(), 3, shown.parent()).data().toString(),
            locale.toString(modified, QLocale::ShortFormat))
            << code.toStdString();
        EXPECT_EQ(listing->index(shown.row(), 1, shown.parent()).data().toString(),
            ByteCountFormatter::string(2'450'000, locale))
            << code.toStdString();
    }
}
