#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <variant>

#include "core/services/processing/ErrorChannel.h"
#include "core/services/processing/ProcessingError.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "features/conversion/batchrename/BatchRenameConfiguration.h"
#include "features/conversion/batchrename/BatchRenameFileSnapshot.h"
#include "features/conversion/batchrename/BatchRenameRegistration.h"
#include "features/conversion/batchrename/BatchRenameService.h"
#include "platform/threading/CancellationToken.h"

class ProcessingHistoryStore;

// What the batch rename screen knows and does, without widgets: the list of files, the naming
// settings, the live preview of every new name, and runs that rename in place (undoable) or
// write renamed copies recorded in the history. The preview and the runs work off the GUI
// thread; only the newest preview lands, and a result lands only while the state exists.
// `leave` cancels a rename run, and the engine then moves every file back. GUI thread only.
class BatchRenameState final : public QObject
{
    Q_OBJECT

public:
    static inline const QString toolID = QString::fromLatin1(BatchRenameRegistration::id);

    explicit BatchRenameState(ProcessingHistoryStore &history, QObject *parent = nullptr);
    ~BatchRenameState() override;

    // New files replace the list and empty the result.
    void setFiles(const QStringList &paths);
    void removeFile(const QString &path);
    void clearAll();
    void sortByName(bool ascending);
    void setFileListExpanded(bool expanded);
    // The start-number field's text; sets the start number it reads as.
    void setStartAtText(const QString &text);
    // Any settings change: the result empties and the preview starts again.
    void setConfig(const BatchRenameConfiguration &config);
    void refreshPreview();
    void rename();
    void undoRename();
    // Cancels the rename run under way (not an undo).
    void cancelWork();
    // The screen is left: a rename run and the preview are cancelled; an undo goes on.
    void leave();

    // Hooks handed to the engine of every later preview and run (tests).
    void setServiceHooks(BatchRenameService::Hooks hooks) { m_hooks = std::move(hooks); }

    const QStringList &urls() const { return m_urls; }
    const BatchRenameConfiguration &config() const { return m_config; }
    const QString &startAtString() const { return m_startAtString; }
    bool isFileListExpanded() const { return m_isFileListExpanded; }
    bool isProcessing() const { return m_isProcessing; }
    bool isUndoing() const { return m_isUndoing; }
    const QStringList &results() const { return m_results; }
    // How many of the last run's outputs carry a name other than their file's.
    qsizetype renamedCount() const { return m_renamedCount; }
    // The last run renamed the files where they are (its outputs are the ones an undo takes back).
    bool resultsAreInPlace() const { return !m_results.isEmpty() && m_results == m_undoRenamed; }
    const QStringList &undoRenamed() const { return m_undoRenamed; }
    // How many files the last undo gave their old names back, until the files or a run change.
    const std::optional<qsizetype> &undoneCount() const { return m_undoneCount; }
    const QStringList &namePreview() const { return m_namePreview; }
    const std::optional<ProcessingError> &previewError() const { return m_previewError; }
    bool isPreviewing() const { return m_isPreviewing; }
    // A run or an undo failed.
    ErrorChannel &errors() { return m_errors; }
    const ErrorChannel &errors() const { return m_errors; }

signals:
    // The list of files or its expansion changed.
    void filesChanged();
    // The settings or the start number's text changed.
    void settingsChanged();
    // The preview, a run, the result or the undo changed.
    void changed();

private:
    // What a rename run did: the new paths and, in place, the files as they were.
    struct Renamed
    {
        QStringList paths;
        QList<BatchRenameFileSnapshot> snapshots;
    };

    void urlsChanged();
    // How many of `to` have a file name other than the one at the same place in `from`.
    static qsizetype changedNames(const QStringList &from, const QStringList &to);
    void finishPreview(const QUuid &generation, const ProcessingOutcome<QStringList> &outcome);
    void finishRename(const QStringList &taken, bool inPlace, const ProcessingOutcome<Renamed> &outcome);
    void finishUndo(const QStringList &originals, const ProcessingOutcome<std::monostate> &outcome);

    ProcessingHistoryStore &m_history;
    QStringList m_urls;
    BatchRenameConfiguration m_config;
    QString m_startAtString = QStringLiteral("1");
    bool m_isFileListExpanded = false;
    bool m_isProcessing = false;
    bool m_isUndoing = false;
    QStringList m_results;
    qsizetype m_renamedCount = 0;
    std::optional<CancellationToken> m_work;
    QStringList m_undoOriginals;
    QStringList m_undoRenamed;
    std::optional<qsizetype> m_undoneCount;
    QList<BatchRenameFileSnapshot> m_undoSnapshots;
    QStringList m_namePreview;
    std::optional<ProcessingError> m_previewError;
    std::optional<CancellationToken> m_previewWork;
    QUuid m_previewGeneration = QUuid::createUuid();
    bool m_isPreviewing = false;
    BatchRenameService::Hooks m_hooks;
    ErrorChannel m_errors {this};
};
