#pragma once

#include <QString>
#include <QWidget>

#include <optional>

#include "core/services/processing/ProcessingError.h"
#include "features/conversion/filehash/FileHashState.h"
#include "shared/components/ToolScreenError.h"

class FileHashDigestRow;
class MacFileImportInboxConsumer;
class PrimaryToolActionButton;
class QLabel;
class QLineEdit;
class QProgressBar;
class QScrollArea;
class QVBoxLayout;
class ResultActionButton;
class ToolWaitHost;

// The screen of the "file-hash" tool: digests one file with MD5, SHA-1, SHA-256 and SHA-512
// off the GUI thread, checks a pasted digest against them, copies them and writes a plain-text
// report. What it knows and does is in FileHashState; this builds the widgets from it.
class FileHashView final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString toolID = FileHashState::toolID;

    explicit FileHashView(QWidget *parent = nullptr);
    // `clock` times the copied mark.
    explicit FileHashView(Clock &clock, QWidget *parent = nullptr);
    ~FileHashView() override;

    FileHashState &state() { return *m_state; }
    // The error on screen; closing its alert forgets it.
    const std::optional<ProcessingError> &error() const { return m_error.error(); }

    QSize sizeHint() const override { return {760, 900}; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void showFileDialog();
    void rebuild();
    void refreshProgress();
    void refreshComparison();
    void refreshReport();
    QWidget *buildFileCard();
    QWidget *buildProgressCard();
    QWidget *buildComparisonCard();
    QWidget *buildResultsSection();
    QWidget *buildReportActions();
    void share();

    FileHashState *m_state = nullptr;
    ToolScreenError m_error {this, QStringLiteral("file-hash-error"), m_state->errors()};

    ToolWaitHost *m_waitHost = nullptr;
    QScrollArea *m_scroll = nullptr;
    PrimaryToolActionButton *m_chooseButton = nullptr;
    QVBoxLayout *m_sections = nullptr;
    QWidget *m_sectionsHost = nullptr;
    QLabel *m_percent = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QLabel *m_readLine = nullptr;
    QLineEdit *m_compareField = nullptr;
    QWidget *m_verdict = nullptr;
    QList<FileHashDigestRow *> m_rows;
    ResultActionButton *m_shareButton = nullptr;
    QLabel *m_reportLocation = nullptr;
    MacFileImportInboxConsumer *m_inbox = nullptr;
};
