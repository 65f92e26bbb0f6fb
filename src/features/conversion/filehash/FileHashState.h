#pragma once

#include <QObject>
#include <QString>

#include <optional>

#include "core/services/processing/ErrorChannel.h"
#include "core/services/processing/ProcessingError.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "features/conversion/filehash/FileHashRegistration.h"
#include "features/conversion/filehash/FileHashResult.h"
#include "features/conversion/filehash/HashComparisonResult.h"
#include "platform/threading/Clock.h"

// What the file hash screen knows and does, without widgets: the chosen file, the run that
// digests it off the GUI thread with its progress, the result, the expected digest and how it
// compares, the copied mark and the exported report. Nothing can stop a read once started: a
// run still going for an earlier file is left to finish, and its outcome is dropped. It writes
// nothing into the history or the export folder. GUI thread only.
class FileHashState final : public QObject
{
    Q_OBJECT

public:
    static inline const QString toolID = QString::fromLatin1(FileHashRegistration::id);
    // How long a row shows that its digest was copied.
    static constexpr int copiedMarkMs = 2000;

    // `clock` times the copied mark.
    explicit FileHashState(Clock &clock = Clock::system(), QObject *parent = nullptr);
    ~FileHashState() override;

    // Takes `path` as the file and starts a run.
    void selectFile(const QString &path);
    // The expected digest as typed; the comparison and the row marks follow it.
    void setCompareText(const QString &text);
    // Replaces the expected digest with the clipboard's text, trimmed; no text, no change.
    void pasteFromClipboard();
    void copyDigest(HashAlgorithm algorithm);
    void copyAll();
    // Writes the report of the result, or brings the one already written up to date.
    void exportReport();

    const std::optional<QString> &selectedFilePath() const { return m_selectedFilePath; }
    // The selected file's name, as its path ends.
    QString fileName() const;
    const std::optional<FileHashResult> &hashResult() const { return m_hashResult; }
    bool isComputing() const { return m_isComputing; }
    double progressValue() const { return m_progressValue; }
    qint64 readBytes() const { return m_readBytes; }
    qint64 totalBytes() const { return m_totalBytes; }
    const QString &compareText() const { return m_compareText; }
    // How the expected digest compares with the result; nothing without either.
    std::optional<HashComparisonResult> comparison() const;
    // The expected digest equals this algorithm's digest of the result.
    bool isMatched(HashAlgorithm algorithm) const;
    const std::optional<HashAlgorithm> &copiedAlgorithm() const { return m_copiedAlgorithm; }
    const std::optional<QString> &reportPath() const { return m_reportPath; }
    // A run or a report failed.
    ErrorChannel &errors() { return m_errors; }
    const ErrorChannel &errors() const { return m_errors; }

    // Where reports are written: a folder of this user alone (mode 0700) in the temporary
    // folder; nothing when it cannot be made safe.
    static std::optional<QString> reportFolder();
    // A file name as reports show it: control characters, line and paragraph separators and
    // direction marks become visible escapes ("\n", "\u{202E}"), so a name cannot add lines.
    static QString visibleName(const QString &fileName);

signals:
    // The file, the run or its result changed.
    void changed();
    void progressChanged();
    // The expected digest or the copied mark changed.
    void comparisonChanged();
    // A report was written, or the last one is gone.
    void reportChanged();

private:
    void applyProgress(quint64 generation, double fraction, qint64 bytesRead, qint64 reportedSize);
    void finishRun(quint64 generation, const ProcessingOutcome<FileHashResult> &outcome);

    Clock &m_clock;
    std::optional<QString> m_selectedFilePath;
    std::optional<FileHashResult> m_hashResult;
    bool m_isComputing = false;
    double m_progressValue = 0;
    qint64 m_readBytes = 0;
    qint64 m_totalBytes = 0;
    QString m_compareText;
    std::optional<HashAlgorithm> m_copiedAlgorithm;
    std::optional<QString> m_reportPath;
    // Counts selections: only the run of the latest one may apply its outcome.
    quint64 m_generation = 0;
    ErrorChannel m_errors {this};
};
