#pragma once

#include <QList>
#include <QWidget>

// The traffic chart of the network card: a dashed midline, the download history as a green
// line over a shaded area and the upload history as a cyan line, each on its own scale.
class NetworkWaveView final : public QWidget
{
    Q_OBJECT

public:
    NetworkWaveView(QList<double> downloadHistory, QList<double> uploadHistory, QWidget *parent = nullptr);

    const QList<double> &downloadHistory() const { return m_download; }
    const QList<double> &uploadHistory() const { return m_upload; }
    // Repaints only when either history changed.
    void setHistory(const QList<double> &downloadHistory, const QList<double> &uploadHistory);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<double> m_download;
    QList<double> m_upload;
};
