#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

#include "core/services/files/DesktopImageImportService.h"
#include "core/services/processing/ProcessingError.h"
#include "features/conversion/imagecompression/CompressionLevel.h"
#include "features/conversion/imagecompression/CompressionMode.h"
#include "features/conversion/imagecompression/CompressionTargetUnit.h"

class ImageCompressionRunner;
class ProcessingHistoryStore;

// What the image compression screen holds: the staged inputs, the settings, the last run's
// results and the error on show. A change of setting or a new import clears the results and
// keeps the inputs. GUI thread only; no widgets.
class ImageCompressionState final : public QObject
{
    Q_OBJECT

public:
    static constexpr int maximumImages = 200;

    explicit ImageCompressionState(ProcessingHistoryStore &history, QObject *parent = nullptr);
    ~ImageCompressionState() override;

    // The import card's hand-over: appended after the current inputs, or replacing them.
    void importSession(std::shared_ptr<DesktopImageImportSession> session, bool append);
    const QStringList &inputURLs() const { return m_inputURLs; }
    qint64 totalInputBytes() const { return m_totalInputBytes; }
    // Bytes staged by the sessions held, the budget the import card counts against.
    qint64 importedBytes() const;

    CompressionMode mode() const { return m_mode; }
    CompressionLevel level() const { return m_level; }
    const QString &targetKBText() const { return m_targetKBText; }
    CompressionTargetUnit targetUnit() const { return m_targetUnit; }
    void setMode(CompressionMode mode);
    void setLevel(CompressionLevel level);
    void setTargetKBText(const QString &text);
    void setTargetUnit(CompressionTargetUnit unit);
    // A size chip: the value, then the unit.
    void selectTarget(const QString &value, CompressionTargetUnit unit);
    bool isTargetSelected(const QString &value, CompressionTargetUnit unit) const;
    // The typed target in bytes; nothing when it is no usable size.
    std::optional<qint64> parsedTargetByteCount() const;

    const QStringList &resultURLs() const { return m_resultURLs; }
    const QStringList &resultInputURLs() const { return m_resultInputURLs; }
    qint64 resultInputBytes() const { return m_resultInputBytes; }
    qint64 totalOutputBytes() const { return m_totalOutputBytes; }
    // The result pair on show, within the results.
    int comparisonIndex() const;
    void setComparisonIndex(int index);
    // Input and output lists are paired one to one.
    bool hasComparisonPairs() const;

    // Starts a run over the current inputs and settings; false when nothing starts.
    bool compress();
    bool isProcessing() const { return m_processing; }
    bool isLoading() const { return m_loading; }
    // The import card stages files.
    void setLoading(bool loading);
    bool isBusy() const { return m_processing || m_loading; }
    bool canRun() const;

    const std::optional<ProcessingError> &error() const { return m_error; }
    void dismissError();

    ImageCompressionRunner &runner() const { return *m_runner; }

    // Whole percent saved from `inputBytes` to `outputBytes`, halves away from zero; 0 when
    // nothing was saved or the input size is unknown.
    static qint64 savingsPercent(qint64 inputBytes, qint64 outputBytes);
    // The run button's title for the state.
    static QString runTitle(bool processing, qsizetype imageCount);
    static QString levelTitle(CompressionLevel level);
    static QString levelDescription(CompressionLevel level);

Q_SIGNALS:
    // Inputs, settings, busy state or error changed.
    void changed();
    // The results were replaced or cleared.
    void resultsChanged();

private:
    void clearResults();
    void finishRun();

    ProcessingHistoryStore &m_history;
    ImageCompressionRunner *m_runner;
    std::vector<std::shared_ptr<DesktopImageImportSession>> m_desktopImports;
    // The sessions a run reads from, held until it ends.
    std::vector<std::shared_ptr<DesktopImageImportSession>> m_runImports;
    QStringList m_inputURLs;
    qint64 m_totalInputBytes = 0;

    CompressionMode m_mode = CompressionMode::preset;
    CompressionLevel m_level = CompressionLevel::standard;
    QString m_targetKBText = QStringLiteral("500");
    CompressionTargetUnit m_targetUnit = CompressionTargetUnit::kilobytes;

    QStringList m_resultURLs;
    QStringList m_resultInputURLs;
    qint64 m_resultInputBytes = 0;
    qint64 m_totalOutputBytes = 0;
    int m_comparisonIndex = 0;

    bool m_processing = false;
    bool m_loading = false;
    std::optional<ProcessingError> m_error;
};
