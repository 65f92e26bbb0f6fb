#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

// The options of the file benchmarks: --total-mib N, --files N, --repeat N and
// --dir PATH. Each benchmark sets its own defaults before parsing.
struct BenchOptions
{
    qint64 totalMiB = 1024;
    int files = 2000;
    int repeat = 3;
    QString directory = QDir::tempPath();

    // Reads the arguments after the program's name; false on an unknown option or a bad value.
    bool parse(const QStringList &arguments)
    {
        for (qsizetype i = 1; i < arguments.size(); ++i) {
            const QString &name = arguments[i];
            const bool hasValue = i + 1 < arguments.size();
            bool ok = hasValue;
            if (name == QStringLiteral("--total-mib") && hasValue)
                totalMiB = arguments[++i].toLongLong(&ok);
            else if (name == QStringLiteral("--files") && hasValue)
                files = arguments[++i].toInt(&ok);
            else if (name == QStringLiteral("--repeat") && hasValue)
                repeat = arguments[++i].toInt(&ok);
            else if (name == QStringLiteral("--dir") && hasValue)
                directory = arguments[++i];
            else
                ok = false;
            if (!ok)
                return false;
        }
        return totalMiB > 0 && files > 0 && repeat > 0;
    }
};
