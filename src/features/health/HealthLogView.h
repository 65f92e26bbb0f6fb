#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

#include "features/health/HealthLogModel.h"

class ActivitySpinner;
class HealthTimelineList;
class QuadCropView;
class ToggleSwitch;
class PrimaryToolActionButton;
class QButtonGroup;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

// The health log tool: record blood pressure, glucose and weight, and list, correct and
// delete the readings. Cards of other parts of the log go into the slots it leaves.
class HealthLogView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr const char *toolID = "blood-pressure";

    // On the shared store and bridge.
    explicit HealthLogView(QWidget *parent = nullptr);
    explicit HealthLogView(HealthLogModel *model, QWidget *parent = nullptr);

    HealthLogModel &model() const { return *m_model; }
    QScrollArea *scrollArea() const { return m_scroll; }
    QWidget *entryCard() const { return m_entryCard; }
    HealthTimelineList *timeline() const { return m_timeline; }

    // The delete confirmation for `entry`; the answer comes from the message box.
    void askToDelete(const HealthEntry &entry);
    void askToClear();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildDisclaimer();
    QWidget *buildMetricPicker();
    QWidget *buildEntryCard();
    QWidget *buildOverviewCard();
    QWidget *buildTrendCard();
    QWidget *buildGlucoseFilter(QWidget *parent);
    QWidget *buildTimelineCard();
    QWidget *buildDataCard();
    static QPushButton *secondaryButton(const QString &name, const char *title, bool destructive, QWidget *parent);
    void chooseImport();
    // The share menu for the file just exported, under `anchor`.
    void shareExport(QWidget *anchor);
    // The overview and trend cards, from the store's entries as they are now.
    void rebuildReview();
    QWidget *buildInput(InputField field, const QString &title, const QString &unit, const QString &placeholder,
        int size, bool withTitle);
    QWidget *buildSessionSelector();
    QWidget *buildScanBlock();
    void pickPhoto();
    void refreshScanBlock();
    void refresh();
    void refreshSession();
    void scrollToEntryCard();

    HealthLogModel *m_model;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_entryCard = nullptr;
    QButtonGroup *m_metricGroup = nullptr;
    QHash<InputField, QLineEdit *> m_inputs;
    QLabel *m_glucoseUnitLabel = nullptr;
    QWidget *m_pressureRow = nullptr;
    QWidget *m_glucoseRows = nullptr;
    QWidget *m_weightRow = nullptr;
    QButtonGroup *m_unitGroup = nullptr;
    QButtonGroup *m_timingGroup = nullptr;
    QPushButton *m_nextButton = nullptr;
    QDateTimeEdit *m_time = nullptr;
    QWidget *m_sessionRow = nullptr;
    QToolButton *m_sessionButton = nullptr;
    QLabel *m_sessionValue = nullptr;
    QLabel *m_sessionState = nullptr;
    QLineEdit *m_note = nullptr;
    QWidget *m_scanHost = nullptr;
    QLabel *m_photoPreview = nullptr;
    qint64 m_shownPhoto = 0;
    QWidget *m_photoActions = nullptr;
    QToolButton *m_regionButton = nullptr;
    QPushButton *m_photoPicker = nullptr;
    ActivitySpinner *m_photoSpinner = nullptr;
    QLabel *m_photoStatus = nullptr;
    QPointer<QuadCropView> m_cropEditor;
    QLabel *m_error = nullptr;
    QWidget *m_editRow = nullptr;
    PrimaryToolActionButton *m_save = nullptr;
    QLabel *m_banner = nullptr;
    QLabel *m_badge = nullptr;
    QWidget *m_emptyHint = nullptr;
    HealthTimelineList *m_timeline = nullptr;
    QButtonGroup *m_rangeGroup = nullptr;
    QVBoxLayout *m_overviewSections = nullptr;
    QVBoxLayout *m_trendSections = nullptr;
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
