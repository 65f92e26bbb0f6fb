/*
 * Counts the running batches and announces the count whenever a watched model changes its running
 * state; the two owned models are watched from construction, the video model from setVideo().
 */
#include "shared/mactasks/MacTaskCoordinator.h"

MacTaskCoordinator::MacTaskCoordinator()
{
    watch(m_correction);
    watch(m_portrait);
}

MacTaskCoordinator &MacTaskCoordinator::shared()
{
    static MacTaskCoordinator instance;
    return instance;
}

BatchTaskModel &MacTaskCoordinator::video()
{
    Q_ASSERT_X(m_video, "MacTaskCoordinator::video", "no video batch was given");
    return *m_video;
}

void MacTaskCoordinator::setVideo(BatchTaskModel &model)
{
    // Giving the same model again must not connect it twice, or each change would be announced
    // twice.
    if (m_video == &model)
        return;
    // A replaced model lives on with its owner and would otherwise keep triggering announcements,
    // though activeBatchCount() no longer asks it.
    if (m_video)
        disconnect(m_video, nullptr, this, nullptr);
    m_video = &model;
    watch(model);
}

void MacTaskCoordinator::watch(BatchTaskModel &model)
{
    connect(
        &model, &BatchTaskModel::runningChanged, this, [this] { Q_EMIT activeBatchCountChanged(activeBatchCount()); });
}

QList<BatchTaskModel *> MacTaskCoordinator::models()
{
    QList<BatchTaskModel *> held;
    if (m_video)
        held.append(m_video.data());
    held << &m_correction << &m_portrait;
    return held;
}

int MacTaskCoordinator::activeBatchCount() const
{
    return int(m_video && m_video->isRunning()) + int(m_correction.isRunning()) + int(m_portrait.isRunning());
}

bool MacTaskCoordinator::hasActiveTasks() const
{
    return activeBatchCount() > 0;
}

#include "moc_MacTaskCoordinator.cpp"
