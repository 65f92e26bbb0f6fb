#pragma once

#include <QString>
#include <QWidget>

#include <optional>

#include "core/services/processing/ProcessingError.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "features/conversion/filehash/FileHashResult.h"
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
// report. It writes nothing into the history or the export folder.
class FileHashView final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString toolID = QStringLiteral("file-hash");
    // How long a row shows that its digest was copied.
    static constexpr int copiedMarkMs = 2000;

    explicit FileHashView(QWidget *parent = nullptr);
    ~FileHashView() override;

    // Takes `path` as the file and starts a run; a run still going for an earlier file is
    // left to finish, and its outcome is dropped.
    void selectFile(const QString &path);
    // The expected digest as typed; the verdict and the row marks follow it.
    void setCompareText(const QString &text);
    // Replaces the expected digest with the clipboard's text, trimmed; no text, no change.
    void pasteFromClipboard();
    void copyDigest(HashAlgorithm algorithm);
    void copyAll();
    void exportReport();

    const std::optional<QString> &selectedFilePath() const { return m_selectedFilePath; }
    const std::optional<FileHashResult> &hashResult() const { return m_hashResult; }
    bool isComputing() const { return m_isComputing; }
    double progressValue() const { return m_progressValue; }
    const QString &compareText() const { return m_compareText; }
    const std::optional<HashAlgorithm> &copiedAlgorithm() const { return m_copiedAlgorithm; }
    const std::optional<QString> &reportPath() const { return m_reportPath; }
    const std::optional<ProcessingError> &error() const { return m_error.error(); }

    // Where reports are written: a folder of this user alone (mode 0700) in the temporary
    // folder; nothing when it cannot be made safe.
    static std::optional<QString> reportFolder();
    // A file name as reports show it: control characters, line and paragraph separators and
    // direction marks become visible escapes ("\n", "\u{202E}"), so a name cannot add lines.
    static QString visibleName(const QString &fileName);

    QSize sizeHint() const override { return {760, 900}; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void showFileDialog();
    void applyProgress(quint64 generation, double fraction, qint64 bytesRead, qint64 reportedSize);
    void finishRun(quint64 generation, const ProcessingOutcome<FileHashResult> &outcome);
    QString fileName() const;
    void rebuild();
    void refreshProgress();
    void refreshComparison();
    QWidget *buildFileCard();
    QWidget *buildProgressCard();
    QWidget *buildComparisonCard();
    QWidget *buildResultsSection();
    QWidget *buildReportActions();
    void share();
    void showReportLocation();
    void setError(const ProcessingError &error);
    void clearError();

    std::optional<QString> m_selectedFilePath;
    std::optional<FileHashResult> m_hashResult;
    bool m_isComputing = false;
    double m_progressValue = 0;
    qint64 m_readBytes = 0;
    qint64 m_totalBytes = 0;
    QString m_compareText;
    ToolScreenError m_error {this, QStringLiteral("file-hash-error")};
    std::optional<HashAlgorithm> m_copiedAlgorithm;
    std::optional<QString> m_reportPath;
    // Counts selections: only the run of the latest one may apply its outcome.
    quint64 m_generation = 0;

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
