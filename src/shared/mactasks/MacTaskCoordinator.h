#pragma once

#include <QObject>

#include "features/conversion/videoslimming/VideoTaskModel.h"
#include "shared/mactasks/MacCorrectionTaskModel.h"
#include "shared/mactasks/MacPortraitTaskModel.h"

// Owns the three batch models for the whole run, so every screen sees the same queues.
class MacTaskCoordinator final : public QObject
{
    Q_OBJECT

public:
    static MacTaskCoordinator &shared();

    VideoTaskModel &video() { return m_video; }
    MacCorrectionTaskModel &correction() { return m_correction; }
    MacPortraitTaskModel &portrait() { return m_portrait; }

    int activeBatchCount() const;
    bool hasActiveTasks() const;

Q_SIGNALS:
    void activeBatchCountChanged(int count);

private:
    MacTaskCoordinator();

    VideoTaskModel m_video;
    MacCorrectionTaskModel m_correction;
    MacPortraitTaskModel m_portrait;
};
