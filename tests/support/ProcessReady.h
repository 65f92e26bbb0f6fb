#pragma once

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTest>

#include "support/TestEnvironment.h"

// Waits until process `pid` runs a program whose path ends with `program` and its environment
// reads. Right after exec, /proc already shows the new program but an empty environment, and
// QProcess::waitForStarted can return in that moment.
inline bool waitUntilExecutedWithEnvironment(qint64 pid, const QString &program)
{
    const QString folder = QStringLiteral("/proc/%1").arg(pid);
    return QTest::qWaitFor(
        [&folder, &program] {
            QFile variables(folder + QStringLiteral("/environ"));
            return QFileInfo(folder + QStringLiteral("/exe")).symLinkTarget().endsWith(program)
                && variables.open(QIODevice::ReadOnly) && !variables.read(1).isEmpty();
        },
        TestEnvironment::eventWaitMs);
}
