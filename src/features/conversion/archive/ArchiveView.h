#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

#include "core/localization/AppLocalization.h"
#include "core/services/archive/ArchiveResultSummary.h"
#include "core/services/processing/ProcessingError.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "features/conversion/archive/ArchiveViewMode.h"
#include "platform/files/ScratchSpace.h"
#include "shared/components/ToolScreenError.h"

class MacFileImportInboxConsumer;
class PrimaryToolActionButton;
class ProcessingHistoryStore;
class QAbstractButton;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class ToolWaitHost;

// The screen of the "zip-tool" tool: packs the chosen files into one new ZIP archive with
// stored entries, or unpacks one archive into a new folder and lists what it held. Chosen
// files are first copied, under their own names, into a private folder of the screen and the
// tool works on the copies; a copy goes when the selection lets it go or the screen closes.
// Copying and running happen off the GUI thread; a result reaches the screen only while it exists.
class ArchiveView final : public QWidget
{
    Q_OBJECT

public:
    using Mode = ArchiveViewMode;
    static inline const QString toolID = QStringLiteral("zip-tool");

    explicit ArchiveView(ProcessingHistoryStore &history, QWidget *parent = nullptr);
    ~ArchiveView() override;

    // A change clears the selection and the result; the error and the name stay.
    void setMode(Mode mode);
    // Copies `paths` into the screen's private folder and makes the copies the selection.
    void importFiles(const QStringList &paths);
    // Files handed over from outside: one ZIP switches to unzip, anything else to zip.
    void handOver(const QStringList &paths);
    void clearAll();
    void removeInput(const QString &path);
    void setArchiveName(const QString &name);
    // One run over the selection; nothing without a selection or while busy.
    void process();

    Mode mode() const { return m_mode; }
    const QStringList &inputs() const { return m_inputs; }
    const std::optional<QString> &resultPath() const { return m_resultPath; }
    const std::optional<ArchiveResultSummary> &extractedSummary() const { return m_extractedSummary; }
    const std::optional<ProcessingError> &error() const { return m_error.error(); }
    const QString &archiveName() const { return m_archiveName; }
    bool isProcessing() const { return m_isProcessing; }
    bool isImporting() const { return m_isImporting; }
    // The line under the result card; empty without a result.
    QString resultDescription() const;

    QSize sizeHint() const override { return {760, 900}; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // What one run produced: the archive or folder, and for an extraction its summary.
    struct Produced
    {
        QString resultPath;
        std::optional<ArchiveResultSummary> summary;
    };

    void showFileDialog();
    void applyImport(const QStringList &given, const ProcessingOutcome<QStringList> &imported);
    void finishRun(Mode mode, const ProcessingOutcome<Produced> &outcome);
    void clearSelection();
    void setInputs(const QStringList &copies);
    void refreshWaiting();
    void rebuild();
    QWidget *buildModePicker(QWidget *parent);
    QWidget *buildSelectedFilesCard();
    QWidget *buildNameCard();
    QWidget *buildResult();
    QWidget *buildExtractedFiles();
    void preview(const QString &path);
    void share(const QString &path, QWidget *anchor);
    void setError(const ProcessingError &error);
    void clearError();

    ProcessingHistoryStore &m_history;
    ScratchSpace::LazyFolder m_copies {QStringLiteral("zip-tool-")};
    Mode m_mode = Mode::zip;
    QStringList m_inputs;
    std::optional<QString> m_resultPath;
    ToolScreenError m_error {this, QStringLiteral("zip-tool-error")};
    bool m_isProcessing = false;
    bool m_isImporting = false;
    QString m_archiveName = AppLocalization::string(QStringLiteral("zip.archive-name.default"));
    std::optional<ArchiveResultSummary> m_extractedSummary;

    ToolWaitHost *m_waitHost = nullptr;
    QScrollArea *m_scroll = nullptr;
    QAbstractButton *m_zipSegment = nullptr;
    QAbstractButton *m_unzipSegment = nullptr;
    QVBoxLayout *m_sections = nullptr;
    QWidget *m_sectionsHost = nullptr;
    PrimaryToolActionButton *m_runButton = nullptr;
    QWidget *m_resultBlock = nullptr;
    MacFileImportInboxConsumer *m_inbox = nullptr;
};
