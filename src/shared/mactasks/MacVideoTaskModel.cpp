#include "shared/mactasks/MacVideoTaskModel.h"

#include <algorithm>

#include <QFileInfo>

#include "core/localization/AppLocalization.h"

MacVideoTaskModel::MacVideoTaskModel(QObject *parent)
    : MacBatchTaskModel(parent)
{
}

bool MacVideoTaskModel::isSupportedVideo(const QString &path)
{
    static const QStringList extensions{QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("m4v"),
                                        QStringLiteral("avi"), QStringLiteral("mkv"), QStringLiteral("webm"),
                                        QStringLiteral("mpg"), QStringLiteral("mpeg"), QStringLiteral("3gp")};
    return extensions.contains(QFileInfo(path).suffix().toLower());
}

void MacVideoTaskModel::enqueue(const QStringList &paths)
{
    const QString queued = AppLocalization::string(QStringLiteral("mac-batch.status.queued"));
    bool changed = false;
    for (const QString &path : paths) {
        if (!isSupportedVideo(path))
            continue;
        const bool present = std::any_of(m_queue.cbegin(), m_queue.cend(),
                                         [&](const MacBatchItem &item) { return item.path == path; });
        if (present)
            continue;
        MacBatchItem item;
        item.path = path;
        item.size = QFileInfo(path).size();
        item.status = queued;
        m_queue.append(item);
        changed = true;
    }
    if (changed)
        Q_EMIT queueChanged();
}

void MacVideoTaskModel::startRun()
{
    // No engine and no history attached yet: nothing to run.
}
