#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "app/SingleInstance.h"

TEST(SingleInstance, ASecondLaunchHandsItsURLsAndFilesToTheFirst)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    SingleInstance first(runtime.filePath(QStringLiteral("orvanta.sock")));
    ASSERT_TRUE(first.listen());
    QSignalSpy received(&first, &SingleInstance::urlsReceived);

    QTemporaryDir work;
    QFile pdf(work.filePath(QStringLiteral("a.PDF")));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.close();

    // The real application, launched a second time with the same runtime folder.
    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(environment);
    second.setWorkingDirectory(work.path());
    second.start(qEnvironmentVariable("ORVANTA_APP_PATH"),
                 {QStringLiteral("quorbex://open/pdf-compress"), QStringLiteral("a.PDF"), QStringLiteral("missing.pdf"),
                  QStringLiteral("file:///etc")});
    ASSERT_TRUE(received.wait(20000));
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    const QList<QUrl> urls = received.first().first().value<QList<QUrl>>();
    ASSERT_EQ(urls.size(), 2) << "a missing file and a folder are not accepted";
    EXPECT_EQ(urls[0], QUrl(QStringLiteral("quorbex://open/pdf-compress")));
    EXPECT_EQ(urls[1], QUrl::fromLocalFile(work.filePath(QStringLiteral("a.PDF"))));
}

TEST(SingleInstance, AcceptsOnlyOwnLinksAndExistingFiles)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("x.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(SingleInstance::isAcceptable(QUrl(QStringLiteral("quorbex://open/zip-tool"))));
    EXPECT_TRUE(SingleInstance::isAcceptable(QUrl::fromLocalFile(dir.filePath(QStringLiteral("x.txt")))));
    EXPECT_FALSE(SingleInstance::isAcceptable(QUrl::fromLocalFile(dir.path())));
    EXPECT_FALSE(SingleInstance::isAcceptable(QUrl::fromLocalFile(dir.filePath(QStringLiteral("none")))));
    EXPECT_FALSE(SingleInstance::isAcceptable(QUrl(QStringLiteral("https://elsewhere.example/open/zip-tool"))));
    EXPECT_FALSE(SingleInstance::isAcceptable(QUrl(QStringLiteral("javascript:alert(1)"))));
    EXPECT_EQ(SingleInstance::urlsFromArguments({QStringLiteral("b/../a.PDF")}, QStringLiteral("/work")),
              QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/work/a.PDF"))});
}
