#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <gtest/gtest.h>

// zbarimg, a reader that shares no code with ours: the texts of every code in the image file,
// one a line. Its bytes are taken as they are and read as UTF-8 (zbar's own guess of the
// character set takes short UTF-8 texts for other encodings).
inline QStringList zbarTexts(const QString &path)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    EXPECT_FALSE(program.isEmpty()) << "zbarimg (zbar-tools) is a test package";
    QProcess zbar;
    zbar.start(program, {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sbinary"), path});
    EXPECT_TRUE(zbar.waitForFinished(30'000));
    QString out = QString::fromUtf8(zbar.readAllStandardOutput());
    if (out.endsWith(QLatin1Char('\n')))
        out.chop(1);
    return out.isEmpty() ? QStringList() : out.split(QLatin1Char('\n'));
}
