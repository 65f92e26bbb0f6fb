#pragma once

#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

#include "core/services/processing/ProcessingError.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "features/conversion/textdiff/DiffViewMode.h"
#include "features/conversion/textdiff/TextDiffRegistration.h"
#include "features/conversion/textdiff/TextDiffService.h"
#include "platform/threading/CancellationToken.h"
#include "platform/threading/Clock.h"

class QMimeData;

// What the text diff screen knows and does, without widgets: the two texts, dropped files and
// texts read off the GUI thread, the comparison run with its cancellation, the result, the
// layout of its lines, the inline error and the copied report. Any change of a text drops the
// result; `leave` cancels a comparison under way. GUI thread only.
class TextDiffState final : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *toolID = TextDiffRegistration::id;
    static constexpr qint64 maximumDroppedBytes = TextDiffService::maximumUtf8Bytes;
    // How long the copy button shows that the report was copied.
    static constexpr int copiedReportMs = 2000;

    enum class Side { original, modified };

    // `clock` times the copied confirmation.
    explicit TextDiffState(Clock &clock = Clock::system(), QObject *parent = nullptr);
    ~TextDiffState() override;

    const QString &originalText() const { return m_originalText; }
    const QString &modifiedText() const { return m_modifiedText; }
    const QString &text(Side side) const { return side == Side::original ? m_originalText : m_modifiedText; }
    // A different text drops the result, a run under way and the error.
    void setText(Side side, const QString &text);

    // Cancels a run and forgets its result, the error and the copied mark.
    void invalidate();
    void runDiff();
    // The screen is left: as `invalidate`.
    void leave();
    // Puts the report of the result on the clipboard and marks it copied for a while.
    void copyDiffReport();
    // Takes the first item of a drop: a local file is read and decoded off the GUI thread, plain
    // text is taken as it is; anything else (a web address is never fetched) changes nothing.
    void loadTextFromProviders(const QMimeData &mime, const std::function<void(const QString &)> &completion);
    // A drop on one side replaces its text.
    void dropOn(Side side, const QMimeData &mime);

    // The plain-text report of `summary`: title line, summary line, an empty line, one line per diff line.
    static QString report(const DiffSummary &summary);
    // The texts are too large to compare: read in the language of the moment it is shown.
    static ProcessingError tooLargeError()
    {
        return ProcessingError::localized(QStringLiteral("text-diff.error.too-large"));
    }
    // The text of a dropped file; throws a ProcessingError showing the text of its failure. Reads
    // regular files only, never more than one byte past the limit whatever size the file reports.
    static QString readDroppedFile(const QString &path);

    bool isProcessing() const { return m_isProcessing; }
    const std::optional<DiffSummary> &diffSummary() const { return m_diffSummary; }
    const std::optional<ProcessingError> &error() const { return m_error; }
    bool copiedReport() const { return m_copiedReport; }
    int pendingImports() const { return m_pendingImports; }
    DiffViewMode viewMode() const { return m_viewMode; }
    void setViewMode(DiffViewMode mode);

signals:
    // One side's text changed.
    void textChanged(TextDiffState::Side side);
    // A comparison delivered a new result.
    void resultChanged();
    // A run, the result, the error, the imports, the copied mark or the layout changed.
    void changed();

private:
    void finishRun(const QUuid &generation, const ProcessingOutcome<DiffSummary> &outcome);
    void finishImport();
    void showError(const ProcessingError &error);

    Clock &m_clock;
    int m_pendingImports = 0;
    CancellationToken m_work;
    bool m_isProcessing = false;
    QUuid m_generation = QUuid::createUuid();
    std::optional<ProcessingError> m_error;
    QString m_originalText;
    QString m_modifiedText;
    std::optional<DiffSummary> m_diffSummary;
    DiffViewMode m_viewMode = DiffViewMode::unified;
    bool m_copiedReport = false;
};
