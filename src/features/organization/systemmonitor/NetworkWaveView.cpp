/*
 * Paints two traffic histories as a small chart of fixed height. setHistory stores new lists and
 * asks for a repaint, and paintEvent draws from the stored lists alone, with the path shapes
 * coming from MonitorBars.
 */
#include "features/organization/systemmonitor/NetworkWaveView.h"

#include <QPainter>

#include "features/organization/systemmonitor/MonitorBars.h"
#include "shared/components/DashboardWidgets.h"

NetworkWaveView::NetworkWaveView(QList<double> downloadHistory, QList<double> uploadHistory, QWidget *parent)
    : QWidget(parent)
    , m_download(std::move(downloadHistory))
    , m_upload(std::move(uploadHistory))
{
    setObjectName(QStringLiteral("monitor.network.wave"));
    setFixedHeight(52);
}

void NetworkWaveView::setHistory(const QList<double> &downloadHistory, const QList<double> &uploadHistory)
{
    // Polling may deliver equal lists; returning here saves a repaint.
    if (downloadHistory == m_download && uploadHistory == m_upload)
        return;
    m_download = downloadHistory;
    m_upload = uploadHistory;
    update();
}

void NetworkWaveView::paintEvent(QPaintEvent *)
{
    using namespace DashboardWidgets;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const double h = height();

    QPen midline(withAlpha(primary(), 0.06), 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    // Dash lengths count in pen widths, so with a width of 1 this is 4 on, 4 off.
    midline.setDashPattern({4, 4});
    painter.setPen(midline);
    painter.drawLine(QPointF(0, h / 2), QPointF(w, h / 2));

    // Spans the full widget height, so the shade at a point depends on its height in the widget,
    // not on the wave.
    QLinearGradient shade(0, 0, 0, h);
    shade.setColorAt(0, withAlpha(green(), 0.35));
    shade.setColorAt(1, withAlpha(green(), 0.02));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawPath(MonitorBars::wavePath(m_download, w, h));

    // Without clearing the brush, the open strokes below would be filled as well.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(green(), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(MonitorBars::waveStroke(m_download, w, h));
    // Drawn last, so the upload line lies on top where the two cross.
    painter.setPen(QPen(cyan(), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(MonitorBars::waveStroke(m_upload, w, h));
}

#include "moc_NetworkWaveView.cpp"
