#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <signal.h>

#include "support/TestEnvironment.h"

// An `xdg-open` of the test's, alone on PATH while the object lives: it appends its argument
// to `log()` as a line, prints `complaint` to standard error and exits with `status`. With
// `present` false, PATH holds only an empty folder: there is no opener at all. Its end waits
// until every opener it ran has exited and been reaped, so no process object outlives the test.
class FakeOpener final
{
public:
    explicit FakeOpener(int status = 0, const QByteArray &complaint = {}, bool present = true)
        : m_path(qgetenv("PATH"))
    {
        EXPECT_TRUE(m_folder.isValid());
        if (present) {
            QFile script(m_folder.filePath(QStringLiteral("xdg-open")));
            EXPECT_TRUE(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\necho $$ >> '" + lines(QStringLiteral("pids")).toUtf8()
                + "'\nprintf '%s\\n' \"$1\" >> '" + log().toUtf8() + "'\nprintf '%s\\n' '" + complaint + "' >&2\nexit "
                + QByteArray::number(status) + "\n");
            script.close();
            EXPECT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        qputenv("PATH", m_folder.path().toUtf8());
    }
    ~FakeOpener()
    {
        for (const QString &pid : read(lines(QStringLiteral("pids")))) {
            EXPECT_TRUE(QTest::qWaitFor([&pid] { return ::kill(pid.toInt(), 0) != 0; }, TestEnvironment::eventWaitMs));
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qputenv("PATH", m_path);
    }
    FakeOpener(const FakeOpener &) = delete;
    FakeOpener &operator=(const FakeOpener &) = delete;

    QString log() const { return lines(QStringLiteral("opened")); }
    // The arguments the opener was started with, one a line.
    QStringList opened() const { return read(log()); }

private:
    QString lines(const QString &name) const { return m_folder.filePath(name + QStringLiteral(".log")); }
    static QStringList read(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir m_folder;
    QByteArray m_path;
};
