#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// An `xdg-open` of the test's, alone on PATH while the object lives: it appends its argument
// to `log()` as a line, prints `complaint` to standard error and exits with `status`. With
// `present` false, PATH holds only an empty folder: there is no opener at all.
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
            script.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + log().toUtf8() + "'\nprintf '%s\\n' '" + complaint
                + "' >&2\nexit " + QByteArray::number(status) + "\n");
            script.close();
            EXPECT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        qputenv("PATH", m_folder.path().toUtf8());
    }
    ~FakeOpener() { qputenv("PATH", m_path); }
    FakeOpener(const FakeOpener &) = delete;
    FakeOpener &operator=(const FakeOpener &) = delete;

    QString log() const { return m_folder.filePath(QStringLiteral("opened.log")); }
    // The arguments the opener was started with, one a line.
    QStringList opened() const
    {
        QFile file(log());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir m_folder;
    QByteArray m_path;
};
