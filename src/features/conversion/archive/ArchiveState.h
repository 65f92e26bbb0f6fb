#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

#include "core/localization/AppLocalization.h"
#include "core/services/archive/ArchiveResultSummary.h"
#include "core/services/processing/ErrorChannel.h"
#include "core/services/processing/ProcessingError.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "features/conversion/archive/ArchiveRegistration.h"
#include "features/conversion/archive/ArchiveViewMode.h"
#include "platform/files/ScratchSpace.h"

class ProcessingHistoryStore;

// What the ZIP tool's screen knows and does, without widgets: zip or unzip, the chosen files
// (copied, under their own names, into a private folder of the state; a copy goes when the
// selection lets it go or the state goes), the archive's name, and one run at a time with its
// history record and result. Copying and running happen off the GUI thread; a result lands only
// while the state exists. GUI thread only.
class ArchiveState final : public QObject
{
    Q_OBJECT

public:
    using Mode = ArchiveViewMode;
    static inline const QString toolID = QString::fromLatin1(ArchiveRegistration::id);

    explicit ArchiveState(ProcessingHistoryStore &history, QObject *parent = nullptr);
    ~ArchiveState() override;

    // A change clears the selection and the result; the name stays.
    void setMode(Mode mode);
    // Copies `paths` into the private folder and makes the copies the selection.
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
    const QString &archiveName() const { return m_archiveName; }
    bool isProcessing() const { return m_isProcessing; }
    bool isImporting() const { return m_isImporting; }
    // The line under the result card; empty without a result.
    QString resultDescription() const;
    // Copying or a run failed.
    ErrorChannel &errors() { return m_errors; }
    const ErrorChannel &errors() const { return m_errors; }

Q_SIGNALS:
    // The mode, the selection, the result or a run's start or end changed.
    void changed();
    // Copying the chosen files began or ended, or a run ended (before `changed`).
    void busyChanged();
    void archiveNameChanged();
    // A run produced its archive or folder (after `changed`).
    void produced();

private:
    // What one run produced: the archive or folder, and for an extraction its summary.
    struct Produced
    {
        QString resultPath;
        std::optional<ArchiveResultSummary> summary;
    };

    void applyImport(const QStringList &given, const ProcessingOutcome<QStringList> &imported);
    void finishRun(Mode mode, const ProcessingOutcome<Produced> &outcome);
    void clearSelection();
    void setInputs(const QStringList &copies);

    ProcessingHistoryStore &m_history;
    ScratchSpace::LazyFolder m_copies {QStringLiteral("zip-tool-")};
    Mode m_mode = Mode::zip;
    QStringList m_inputs;
    std::optional<QString> m_resultPath;
    bool m_isProcessing = false;
    bool m_isImporting = false;
    QString m_archiveName = AppLocalization::string(QStringLiteral("zip.archive-name.default"));
    std::optional<ArchiveResultSummary> m_extractedSummary;
    ErrorChannel m_errors {this};
};
