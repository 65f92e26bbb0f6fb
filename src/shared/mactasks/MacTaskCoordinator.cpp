#include "shared/mactasks/MacTaskCoordinator.h"

MacTaskCoordinator::MacTaskCoordinator()
{
    for (BatchTaskModel *model : {static_cast<BatchTaskModel *>(&m_video), static_cast<BatchTaskModel *>(&m_correction),
             static_cast<BatchTaskModel *>(&m_portrait)}) {
        connect(model, &BatchTaskModel::runningChanged, this,
            [this] { Q_EMIT activeBatchCountChanged(activeBatchCount()); });
    }
}

MacTaskCoordinator &MacTaskCoordinator::shared()
{
    static MacTaskCoordinator instance;
    return instance;
}

int MacTaskCoordinator::activeBatchCount() const
{
    return int(m_video.isRunning()) + int(m_correction.isRunning()) + int(m_portrait.isRunning());
}

bool MacTaskCoordinator::hasActiveTasks() const
{
    return m_video.isRunning() || m_correction.isRunning() || m_portrait.isRunning();
}

#include "moc_MacTaskCoordinator.cpp"
