#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

#include "features/organization/duplicates/DiskDuplicateFinderRegistration.h"
#include "features/organization/duplicates/DiskDuplicateFinderService.h"
#include "features/organization/duplicates/DiskDuplicateFinderState.h"

class MiddleElidedLabel;
class PrimaryToolActionButton;
class QAbstractButton;
class QLabel;
class QProgressBar;
class QVBoxLayout;
class ToolSurfaceCard;

// The screen of "disk-duplicate-finder": a folder chosen by preset, picker or drop is scanned for
// files of identical content; every copy but the oldest of each group starts selected, and the
// selection goes to the trash after a confirmation. What it knows and does is in
// DiskDuplicateFinderState; this builds the widgets from it.
class DiskDuplicateFinderView final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString toolID = QString::fromLatin1(DiskDuplicateFinderRegistration::id);

    explicit DiskDuplicateFinderView(
        QWidget *parent = nullptr, DiskDuplicateFinderService service = DiskDuplicateFinderService());
    ~DiskDuplicateFinderView() override;

    DiskDuplicateFinderState &state() { return *m_state; }
    // Asks for a folder with the folder dialog.
    void chooseCustomFolder();
    // Asks for confirmation, then trashes the selection.
    void requestTrash();

    // The colour of the trash button with a selection.
    static QColor trashTint();

    QSize sizeHint() const override { return {820, 900}; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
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
    QWidget *buildSuccessCard(const QString &text);
    QAbstractButton *rescanButton(int pointSize, QWidget *parent);

    DiskDuplicateFinderState *m_state = nullptr;
    bool m_isDropTargeted = false;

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
