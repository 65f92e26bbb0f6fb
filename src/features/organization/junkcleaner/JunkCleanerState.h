#pragma once

#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

#include "core/services/processing/ProcessingError.h"
#include "features/organization/junkcleaner/JunkEnvironment.h"
#include "features/organization/junkcleaner/JunkScanResult.h"
#include "features/organization/junkcleaner/MacJunkCleanerService.h"

// What the junk cleaner screen knows and does, without widgets: the scope, the scan, the
// selection, the expanded groups, the clean and its outcome. GUI thread only; scans and cleans
// run on its own service and are never cancelled: a run still going when the state goes away
// finishes on its own and its outcome goes nowhere.
class JunkCleanerState final : public QObject
{
    Q_OBJECT

public:
    explicit JunkCleanerState(JunkEnvironment environment, QObject *parent = nullptr);
    ~JunkCleanerState() override;

    void startScan();
    // The folder picker's answer: a folder, or nothing when the user cancelled.
    void handlePickerResult(const std::optional<QString> &folder);
    void chooseFullMac();
    void executeCleaning();
    void selectRecommendedSafe(const JunkScanResult &result);
    void selectAll(const JunkScanResult &result);
    void clearSelection();
    void toggleGroupSelection(const JunkGroup &group);
    void toggleItemSelection(const QString &itemID);
    void toggleExpanded(const QString &groupID);
    void toggleExpandAll();
    void dismissFeedback();
    void dismissError();

    qint64 selectedBytes() const;
    // Every group of the result is expanded.
    bool allExpanded() const;
    const std::optional<QString> &customFolder() const { return m_customFolder; }
    bool isScanning() const { return m_isScanning; }
    bool isCleaning() const { return m_isCleaning; }
    double scanProgress() const { return m_scanProgress; }
    const QString &scanStatus() const { return m_scanStatus; }
    double cleanProgress() const { return m_cleanProgress; }
    const QString &cleanCurrentItemName() const { return m_cleanCurrentItemName; }
    qint64 cleanFreedBytes() const { return m_cleanFreedBytes; }
    int cleanCurrentIndex() const { return m_cleanCurrentIndex; }
    int cleanTotalCount() const { return m_cleanTotalCount; }
    const std::optional<JunkScanResult> &scanResult() const { return m_scanResult; }
    const QSet<QString> &selectedItemIDs() const { return m_selectedItemIDs; }
    const QSet<QString> &expandedGroupIDs() const { return m_expandedGroupIDs; }
    // What the last clean removed and what it could not, in the current language.
    std::optional<QString> feedbackMessage() const;
    // The failure of the last scan or clean, until the next one starts or it is dismissed.
    const std::optional<ProcessingError> &error() const { return m_error; }
    MacJunkCleanerService &service() const { return *m_service; }

    // "50%" for 0.5: the whole percent below the fraction.
    static QString percentText(double fraction);
    // Why an item could not be removed, from the system's error number (0 unknown).
    static QString failureReason(int errorNumber);
    // The text of a clean's outcome: what went, each item not removed with why, what was
    // only partly removed and what had changed since the scan.
    static QString cleanReportText(const MacJunkCleanerService::CleanOutcome &outcome);

signals:
    // Any state changed; the screen rebuilds.
    void changed();
    // Only the running scan's or clean's progress changed.
    void progressChanged();

private:
    MacJunkCleanerService *m_service;
    std::optional<QString> m_customFolder; // none: the whole computer
    bool m_isScanning = false;
    double m_scanProgress = 0;
    QString m_scanStatus;
    std::optional<JunkScanResult> m_scanResult;
    QSet<QString> m_selectedItemIDs;
    QSet<QString> m_expandedGroupIDs;
    bool m_isCleaning = false;
    double m_cleanProgress = 0;
    QString m_cleanCurrentItemName;
    qint64 m_cleanFreedBytes = 0;
    int m_cleanCurrentIndex = 0;
    int m_cleanTotalCount = 0;
    // The last clean's outcome, told until the next scan or clean starts or it is dismissed.
    std::optional<MacJunkCleanerService::CleanOutcome> m_cleanReport;
    std::optional<ProcessingError> m_error;
};
