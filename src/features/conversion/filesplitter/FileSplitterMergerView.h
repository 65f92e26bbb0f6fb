#pragma once

#include <QPointer>
#include <QWidget>

#include "features/conversion/filesplitter/FileSplitterMergerModel.h"
#include "platform/ui/HapticFeedback.h"
#include "shared/components/ToolScreenError.h"

class MacFileImportInboxConsumer;
class PrimaryToolActionButton;
class ProcessingHistoryStore;
class ProcessingResultCard;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QProgressBar;
class QVBoxLayout;
class ToolWaitHost;

// The file split and merge screen: split one file into parts of a preset or custom size, or
// merge picked parts back with their manifest; progress with cancel, results in the shared card.
class FileSplitterMergerView final : public QWidget
{
    Q_OBJECT

public:
    FileSplitterMergerView(ProcessingHistoryStore &history, QWidget *parent = nullptr);
    ~FileSplitterMergerView() override;

    FileSplitterMergerModel &model() { return m_model; }
    void chooseSplitFile();
    void chooseMergeFiles();
    ProcessingResultCard *resultCard() const;
    ProcessingErrorView *errorView() const;
    const HapticFeedback &haptics() const { return m_haptics; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *buildSplitSection(QWidget *parent);
    QWidget *buildMergeSection(QWidget *parent);
    QWidget *progressCard(QLabel *&title, QLabel *&percent, QProgressBar *&bar, QWidget *parent);
    void refresh();
    void showResult();
    void showError();

    FileSplitterMergerModel m_model;
    HapticFeedback m_haptics;
    MacFileImportInboxConsumer *m_inbox = nullptr;
    ToolWaitHost *m_waitHost = nullptr;
    QButtonGroup *m_tabs = nullptr;
    QWidget *m_splitSection = nullptr;
    QWidget *m_mergeSection = nullptr;
    PrimaryToolActionButton *m_splitChoose = nullptr;
    QWidget *m_splitDetails = nullptr;
    QLabel *m_fileName = nullptr;
    QLabel *m_fileSize = nullptr;
    QButtonGroup *m_presets = nullptr;
    QWidget *m_customRow = nullptr;
    QLineEdit *m_customField = nullptr;
    QLabel *m_estimate = nullptr;
    QWidget *m_splitProgress = nullptr;
    QLabel *m_splitProgressTitle = nullptr;
    QLabel *m_splitPercent = nullptr;
    QProgressBar *m_splitBar = nullptr;
    PrimaryToolActionButton *m_splitStart = nullptr;
    PrimaryToolActionButton *m_mergeChoose = nullptr;
    QWidget *m_mergeDetails = nullptr;
    QLabel *m_mergeCount = nullptr;
    QVBoxLayout *m_mergeRows = nullptr;
    QWidget *m_mergeProgress = nullptr;
    QLabel *m_mergeProgressTitle = nullptr;
    QLabel *m_mergePercent = nullptr;
    QProgressBar *m_mergeBar = nullptr;
    PrimaryToolActionButton *m_mergeStart = nullptr;
    QVBoxLayout *m_resultLayout = nullptr;
    QPointer<ProcessingResultCard> m_resultCard;
    QStringList m_shownResult;
    QStringList m_shownRows;
    ToolScreenError m_error {this, QStringLiteral("split-error"), [this] { m_model.setError(std::nullopt); }};
};
