#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QStandardPaths>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <optional>

#include "core/services/ProcessingOutcome.h"
#include "features/organization/duplicates/DiskDuplicateFinderService.h"
#include "features/organization/duplicates/DuplicateSelection.h"
#include "platform/threading/CancellationToken.h"

class MiddleElidedLabel;
class PrimaryToolActionButton;
class QAbstractButton;
class QLabel;
class QProgressBar;
class QThreadPool;
class QVBoxLayout;
class ToolSurfaceCard;

// The screen of "disk-duplicate-finder": a folder chosen by preset, picker or drop is scanned for
// files of identical content; every copy but the oldest of each group starts selected, and the
// selection goes to the trash after a confirmation. A new folder or a rescan replaces a running
// scan, whose late progress and result are dropped.
class DiskDuplicateFinderView final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString toolID = QStringLiteral("disk-duplicate-finder");

    explicit DiskDuplicateFinderView(
        QWidget *parent = nullptr, DiskDuplicateFinderService service = DiskDuplicateFinderService());
    ~DiskDuplicateFinderView() override;

    // Clears the results and texts and scans `folder`.
    void selectFolder(const QString &folder);
    // Scans `folder` again, keeping the results on screen until new ones arrive.
    void startScan(const QString &folder);
    // Stops the running scan; the screen shows what it showed before the scan started.
    void cancelScan();
    // The folder of a standard location, when the system names one that exists; else nothing.
    void selectPreset(QStandardPaths::StandardLocation location);
    // Asks for a folder with the folder dialog.
    void chooseCustomFolder();
    // A drop on the folder card: refused without items; otherwise accepted, and the first local
    // folder among them is scanned.
    bool dropUrls(const QList<QUrl> &urls);
    // Asks for confirmation, then trashes the selection.
    void requestTrash();
    void trashSelectedFiles();

    void selectKeepOldest();
    void selectKeepNewest();
    void selectKeepShortestPath();
    void clearSelection();
    void toggleSelection(const QString &fileID, const QString &groupID);

    const std::optional<QString> &targetFolder() const { return m_targetFolder; }
    const QString &folderName() const { return m_folderName; }
    bool hasCompletedScan() const { return m_hasCompletedScan; }
    bool isScanning() const { return m_isScanning; }
    bool isTrashing() const { return m_isTrashing; }
    double scanProgress() const { return m_scanProgress; }
    const QString &scanStatus() const { return m_scanStatus; }
    const QList<DuplicateGroup> &duplicateGroups() const { return m_duplicateGroups; }
    const QSet<QString> &selectedFileIDs() const { return m_selectedFileIDs; }
    qint64 selectedBytes() const;
    const std::optional<QString> &feedbackMessage() const { return m_feedbackMessage; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }

    // The colour of the trash button with a selection.
    static QColor trashTint();

    QSize sizeHint() const override { return {820, 900}; }

signals:
    // A scan of the current generation ended (results, nothing or an error applied).
    void scanEnded();
    // A trash run ended and its outcome is applied.
    void trashEnded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What a trash run moved, and the links left pointing at moved files.
    struct Trashed
    {
        DiskDuplicateFinderService::TrashResult result;
        QStringList danglingLinks;
    };

    void applyProgress(quint64 generation, double fraction, const QString &status);
    void finishScan(quint64 generation, const ProcessingOutcome<QList<DuplicateGroup>> &outcome);
    void finishTrash(const ProcessingOutcome<Trashed> &outcome);
    void setSelection(QSet<QString> selection);
    void setErrorMessage(const std::optional<QString> &message);

    QWidget *buildFolderCard(QWidget *parent);
    void rebuild();
    void rebuildMessages();
    void refreshHeader();
    void refreshProgress();
    void refreshSelection();
    QWidget *buildProgressCard();
    QWidget *buildRescanRow();
    QWidget *buildSummaryCard();
    QWidget *buildSelectionBar();
    QWidget *buildGroupCard(const DuplicateGroup &group);
    QWidget *buildFileRow(const DuplicateGroup &group, qsizetype index, QWidget *parent);
    static QString fileNote(const DiskFileItem &file);
    QWidget *buildCleanCard();
    QWidget *buildMessageCard(const QString &text, bool success);
    QAbstractButton *rescanButton(int pointSize, QWidget *parent);

    DiskDuplicateFinderService m_service;
    QThreadPool *m_pool = nullptr;

    std::optional<QString> m_targetFolder;
    QString m_folderName;
    bool m_hasCompletedScan = false;
    bool m_isScanning = false;
    double m_scanProgress = 0;
    QString m_scanStatus;
    QList<DuplicateGroup> m_duplicateGroups;
    QSet<QString> m_selectedFileIDs;
    bool m_isTrashing = false;
    std::optional<QString> m_feedbackMessage;
    std::optional<QString> m_errorMessage;
    bool m_isDropTargeted = false;
    // Counts scan starts: only the latest scan may apply its progress and result.
    quint64 m_generation = 0;
    CancellationToken m_scanCancel;

    ToolSurfaceCard *m_folderCard = nullptr;
    MiddleElidedLabel *m_folderPath = nullptr;
    QLabel *m_systemWarning = nullptr;
    QVBoxLayout *m_sections = nullptr;
    QVBoxLayout *m_messages = nullptr;
    QWidget *m_sectionsHost = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QLabel *m_statusLabel = nullptr;
    QLabel *m_selectionStatus = nullptr;
    PrimaryToolActionButton *m_trashButton = nullptr;
    QHash<QString, QAbstractButton *> m_checkButtons;
};
