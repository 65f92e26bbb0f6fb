#pragma once

#include <QWidget>

#include "features/organization/junkcleaner/JunkEnvironment.h"
#include "features/organization/junkcleaner/JunkScanResult.h"
#include "features/organization/junkcleaner/MacJunkCleanerRegistration.h"

class JunkCleanerState;
class QLabel;
class QProgressBar;
class QScrollArea;
class QVBoxLayout;

// The screen of the "mac-junk-cleaner" tool: scans the real home folder or a folder the user
// picks, preselects what is safe, asks before it removes the selected items, and scans again.
// What it knows and does lives in its JunkCleanerState; the screen builds widgets from it.
class MacJunkCleanerView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr auto toolID = MacJunkCleanerRegistration::id;

    explicit MacJunkCleanerView(QWidget *parent = nullptr);
    // A screen working in `environment` (tests give it a home of their own).
    explicit MacJunkCleanerView(JunkEnvironment environment, QWidget *parent = nullptr);
    ~MacJunkCleanerView() override;

    // The folder dialog; its answer goes to the state.
    void showFolderPicker();
    // Asks for confirmation, then cleans.
    void requestClean();

    JunkCleanerState &state() const { return *m_state; }

    QSize sizeHint() const override { return {820, 900}; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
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
    QWidget *buildFeedbackCard(const QString &message);
    QWidget *buildErrorCard();

    JunkCleanerState *m_state;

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
