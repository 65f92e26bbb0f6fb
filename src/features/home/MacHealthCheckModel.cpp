#include "features/home/MacHealthCheckModel.h"

MacHealthCheckModel::MacHealthCheckModel(QObject *parent)
    : QObject(parent)
{
}

void MacHealthCheckModel::updateLiveReadings(const SystemResourceSnapshot &snapshot, const QDateTime &now)
{
    m_liveReadings = snapshot;
    m_liveReadingsAt = now;
    Q_EMIT changed();
}
