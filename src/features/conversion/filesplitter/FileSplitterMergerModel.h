#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "core/services/processing/ProcessingError.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "features/conversion/filesplitter/FileSplitterMergerRegistration.h"
#include "platform/threading/CancellationToken.h"

class ProcessingHistoryStore;

// The state and runs of the split and merge screen, without widgets: the mode, the file to
// split and its part size, the files to merge, the progress of the one run at a time (off the
// GUI thread, cancellable, registered as desktop activity), and the results recorded in the
// history under "file-splitter-merger".
class FileSplitterMergerModel final : public QObject
{
    Q_OBJECT

public:
    enum class ActionTab { split, merge };
    enum class PresetSize : qint64 {
        mb10 = 10'485'760,
        mb25 = 26'214'400,
        mb50 = 52'428'800,
        mb100 = 104'857'600,
        custom = 0,
    };
    static constexpr auto toolID = FileSplitterMergerRegistration::id;
    static constexpr qint64 bufferSize = 1'048'576;

    explicit FileSplitterMergerModel(ProcessingHistoryStore &history, QObject *parent = nullptr);
    ~FileSplitterMergerModel() override;

    // The part size of a preset and custom text: the preset's bytes; for custom, the text as a
    // strict integer of MiB, 20 MiB when empty or unreadable, at least 1 and at most 4,096 MiB.
    static qint64 partSizeBytes(PresetSize preset, const QString &customMBText);
    // How many parts a file of `fileSize` bytes makes, at least 1.
    static qint64 estimatedParts(qint64 fileSize, qint64 partSizeBytes);
    // The file's size, 0 when it cannot be read.
    static qint64 fileSize(const QString &path);

    ActionTab tab() const { return m_tab; }
    const std::optional<QString> &splitSource() const { return m_splitSource; }
    PresetSize selectedPreset() const { return m_preset; }
    const QString &customMBText() const { return m_customMBText; }
    const QStringList &splitResults() const { return m_splitResults; }
    const QStringList &mergeSources() const { return m_mergeSources; }
    const std::optional<QString> &mergedResult() const { return m_mergedResult; }
    bool isProcessing() const { return m_isProcessing; }
    double progressValue() const { return m_progress; }
    qint64 currentPartIndex() const { return m_currentPart; }
    qint64 totalPartsCount() const { return m_totalParts; }
    const std::optional<ProcessingError> &error() const { return m_error; }
    qint64 effectivePartSizeBytes() const { return partSizeBytes(m_preset, m_customMBText); }

    void setTab(ActionTab tab);
    void setPreset(PresetSize preset);
    void setCustomMBText(const QString &text);
    void setSplitSource(const QString &path);
    void setMergeSources(const QStringList &paths);
    // Files handed over by other tools: two or more to merge, one to split; the mode stays.
    void receiveHandedOver(const QStringList &paths);
    // An importer closed without files: the error goes.
    void importerCancelled();
    void setError(const std::optional<ProcessingError> &error);

    void executeSplit();
    void executeMerge();
    // Cancels the run under way; it ends silently.
    void cancel();

    // Runs between the service's return and the recording (tests cancel there).
    std::function<void()> afterServiceReturned;

Q_SIGNALS:
    void changed();
    // A run succeeded (the success haptic).
    void succeeded();

private:
    void start(bool split);
    void finish(const ProcessingOutcome<QStringList> &outcome, bool split);

    ProcessingHistoryStore &m_history;
    ActionTab m_tab = ActionTab::split;
    std::optional<QString> m_splitSource;
    PresetSize m_preset = PresetSize::mb25;
    QString m_customMBText = QStringLiteral("20");
    QStringList m_splitResults;
    QStringList m_mergeSources;
    std::optional<QString> m_mergedResult;
    bool m_isProcessing = false;
    double m_progress = 0;
    qint64 m_currentPart = 0;
    qint64 m_totalParts = 0;
    std::optional<ProcessingError> m_error;
    CancellationToken m_cancel;
};
