#pragma once

#include <QSet>
#include <QString>
#include <QWidget>

#include <optional>

#include "features/organization/junkcleaner/JunkEnvironment.h"
#include "features/organization/junkcleaner/JunkScanResult.h"

class MacJunkCleanerService;
class QLabel;
class QProgressBar;
class QScrollArea;
class QVBoxLayout;

// The screen of the "mac-junk-cleaner" tool: scans the real home folder or a folder the user
// picks, preselects what is safe, asks before it removes the selected items, and scans again.
// Its scans and cleans run on its own service and are never cancelled by the screen.
class MacJunkCleanerView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr char toolID[] = "mac-junk-cleaner";

    explicit MacJunkCleanerView(QWidget *parent = nullptr);
    // A screen working in `environment` (tests give it a home of their own).
    explicit MacJunkCleanerView(JunkEnvironment environment, QWidget *parent = nullptr);
    ~MacJunkCleanerView() override;

    void startScan();
    // The folder picker's answer: a folder, or nothing when the user cancelled.
    void handlePickerResult(const std::optional<QString> &folder);
    void chooseFullMac();
    void showFolderPicker();
    // Asks for confirmation, then cleans.
    void requestClean();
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
    const std::optional<QString> &customFolder() const { return m_customFolder; }
    bool isScanning() const { return m_isScanning; }
    bool isCleaning() const { return m_isCleaning; }
    double scanProgress() const { return m_scanProgress; }
    double cleanProgress() const { return m_cleanProgress; }
    const std::optional<JunkScanResult> &scanResult() const { return m_scanResult; }
    const QSet<QString> &selectedItemIDs() const { return m_selectedItemIDs; }
    const QSet<QString> &expandedGroupIDs() const { return m_expandedGroupIDs; }
    const std::optional<QString> &feedbackMessage() const { return m_feedbackMessage; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    MacJunkCleanerService &service() const { return *m_service; }

    // "50%" for 0.5: the whole percent below the fraction.
    static QString percentText(double fraction);

    QSize sizeHint() const override { return {820, 900}; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void applyScanProgress(double fraction, const QString &status);
    void applyCleanProgress(double fraction, const QString &name, qint64 freed, int index, int count);
    void rebuild();
    void refreshProgress();
    QWidget *buildScopeCard();
    QWidget *buildScanningCard();
    QWidget *buildCleaningCard();
    QWidget *buildSummary(const JunkScanResult &result);
    QWidget *buildToolbar(const JunkScanResult &result);
    QWidget *buildGroups(const JunkScanResult &result);
    QWidget *buildGroupCard(const JunkGroup &group);
    QWidget *buildItemRow(const JunkItem &item, QWidget *parent);
    QWidget *buildActionBar();
    QWidget *buildMessageCard(const QString &message, bool success);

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
    std::optional<QString> m_feedbackMessage;
    std::optional<QString> m_errorMessage;

    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_sections = nullptr;
    QWidget *m_sectionsHost = nullptr;
    QLabel *m_percent = nullptr;
    QLabel *m_status = nullptr;
    QProgressBar *m_bar = nullptr;
    QLabel *m_freed = nullptr;
    QLabel *m_stripCount = nullptr;
    QLabel *m_stripName = nullptr;
    QLabel *m_stripFreed = nullptr;
};
