#pragma once

#include <QObject>

#include "shared/mactasks/MacCorrectionTaskModel.h"
#include "shared/mactasks/MacPortraitTaskModel.h"
#include "shared/mactasks/MacVideoTaskModel.h"

// Owns the three batch models for the whole run, so every screen sees the same queues.
class MacTaskCoordinator final : public QObject
{
    Q_OBJECT

public:
    static MacTaskCoordinator &shared();

    MacVideoTaskModel &video() { return m_video; }
    MacCorrectionTaskModel &correction() { return m_correction; }
    MacPortraitTaskModel &portrait() { return m_portrait; }

    int activeBatchCount() const;
    bool hasActiveTasks() const;

Q_SIGNALS:
    void activeBatchCountChanged(int count);

private:
    MacTaskCoordinator();

    MacVideoTaskModel m_video;
    MacCorrectionTaskModel m_correction;
    MacPortraitTaskModel m_portrait;
};
