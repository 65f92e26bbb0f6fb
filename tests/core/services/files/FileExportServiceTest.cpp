#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingError.h"
#include "support/TestEnvironment.h"

TEST(FileExportService, LiveIsProcessedFilesInTheTestDataFolderAndStable)
{
    const FileExportService first = FileExportService::live();
    const FileExportService second = FileExportService::live();
    EXPECT_EQ(first, second);
    EXPECT_TRUE(QFileInfo(first.directoryPath()).isDir());
    EXPECT_EQ(QFileInfo(first.directoryPath()).fileName(), QStringLiteral("Processed Files"));
    // Test mode keeps it inside this run's own folder, never the user's data.
    EXPECT_TRUE(first.directoryPath().startsWith(TestEnvironment::rootPath())) << first.directoryPath().toStdString();
}

TEST(FileExportService, EachTemporaryIsANewPrivateFolder)
{
    const FileExportService a = FileExportService::makeTemporary();
    const FileExportService b = FileExportService::makeTemporary();
    EXPECT_NE(a.directoryPath(), b.directoryPath());
    static const QRegularExpression name(
        QStringLiteral("^OrvantaTests-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    for (const auto &service : {a, b}) {
        const QFileInfo info(service.directoryPath());
        EXPECT_TRUE(info.isDir());
        EXPECT_TRUE(name.match(info.fileName()).hasMatch()) << info.fileName().toStdString();
        EXPECT_TRUE(service.directoryPath().startsWith(QDir::tempPath()));
        struct stat st
        {
        };
        ASSERT_EQ(::stat(QFile::encodeName(info.absolutePath()).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << "scratch root must be private";
        QDir(service.directoryPath()).removeRecursively();
    }
    const FileExportService fallback = FileExportService::temporary();
    EXPECT_NE(QDir::cleanPath(fallback.directoryPath()), QDir::cleanPath(QDir::tempPath()));
    QDir(fallback.directoryPath()).removeRecursively();
}

TEST(FileExportService, AFolderThatCannotBeCreatedThrowsUnableToWrite)
{
    const QString blocker = TestEnvironment::rootPath() + QStringLiteral("/a-file");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    try {
        FileExportService service(blocker + QStringLiteral("/inside"));
        FAIL() << "expected an error";
    } catch (const ProcessingError &error) {
        EXPECT_EQ(error.kind(), ProcessingError::Kind::unableToWrite);
    }
}
