#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include "shared/mactasks/BatchTaskModel.h"
#include "shared/mactasks/MacCorrectionTaskModel.h"
#include "shared/mactasks/MacPortraitTaskModel.h"

// Holds the batch models for the whole run, so every screen sees the same queues. The video
// batch's model belongs to its tool: the application gives it before any screen asks for it.
class MacTaskCoordinator final : public QObject
{
    Q_OBJECT

public:
    static MacTaskCoordinator &shared();

    // The video slimming batch given by setVideo().
    BatchTaskModel &video();
    bool hasVideo() const { return !m_video.isNull(); }
    // Takes `model` as the video batch in place of any earlier one; `model` stays its owner's.
    void setVideo(BatchTaskModel &model);
    MacCorrectionTaskModel &correction() { return m_correction; }
    MacPortraitTaskModel &portrait() { return m_portrait; }
    // The batch models held now, in the task center's order.
    QList<BatchTaskModel *> models();

    int activeBatchCount() const;
    bool hasActiveTasks() const;

Q_SIGNALS:
    void activeBatchCountChanged(int count);

private:
    MacTaskCoordinator();

    void watch(BatchTaskModel &model);

    QPointer<BatchTaskModel> m_video;
    MacCorrectionTaskModel m_correction;
    MacPortraitTaskModel m_portrait;
};
