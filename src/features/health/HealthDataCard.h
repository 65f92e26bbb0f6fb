#pragma once

#include <QWidget>

class HealthLogModel;
class QLabel;
class QPushButton;
class ToggleSwitch;

// The health log's data card: the system health store, exports, import, clearing and the sample.
class HealthDataCard final : public QWidget
{
    Q_OBJECT

public:
    explicit HealthDataCard(HealthLogModel &model, QWidget *parent = nullptr);

    void refresh();
    void askToClear();

protected:
    void changeEvent(QEvent *event) override;

private:
    void chooseImport();
    // The share menu for the file just exported, under `anchor`.
    void shareExport(QWidget *anchor);

    HealthLogModel &m_model;
    QWidget *m_healthKitBlock = nullptr;
    QPushButton *m_healthKitImport = nullptr;
    QPushButton *m_healthKitAuthorize = nullptr;
    ToggleSwitch *m_syncSwitch = nullptr;
    QPushButton *m_exportJSON = nullptr;
    QPushButton *m_exportCSV = nullptr;
    QPushButton *m_clear = nullptr;
    QPushButton *m_sample = nullptr;
    QLabel *m_storeError = nullptr;
};
