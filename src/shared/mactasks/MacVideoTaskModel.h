#pragma once

#include <QStringList>

#include "shared/mactasks/MacBatchTaskModel.h"

// The video slimming batch. Its engine arrives with the video tool; until then
// a run never starts, as when no history is attached.
class MacVideoTaskModel final : public MacBatchTaskModel
{
    Q_OBJECT

public:
    explicit MacVideoTaskModel(QObject *parent = nullptr);

    // Adds the supported videos that are not already queued; does not start a run.
    void enqueue(const QStringList &paths);
    void startRun();

    static bool isSupportedVideo(const QString &path);
};
