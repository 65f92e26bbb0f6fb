/*
 * Holds what the file hash screen shows and runs the work behind it. selectFile resets the
 * previous result and starts a background read; progress and outcome come back through
 * applyProgress and finishRun, which drop anything whose generation is no longer the current one.
 * Once a result is stored, the comparison, copy and export methods work from it, and without one
 * they do nothing or report no match. Changes are announced by separate signals for the run, its
 * progress, the comparison and the report.
 */
#include "features/conversion/filehash/FileHashState.h"

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/localization/AppLocalization.h"
#include "features/conversion/filehash/FileHashService.h"
#include "platform/files/ExportCopies.h"
#include "platform/files/FileNameBytes.h"
#include "platform/files/ScratchSpace.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/format/DateFormatter.h"
#include "platform/threading/BackgroundCall.h"

FileHashState::FileHashState(Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{ }

FileHashState::~FileHashState() = default;

void FileHashState::selectFile(const QString &path)
{
    m_selectedFilePath = path;
    m_hashResult.reset();
    m_reportPath.reset();
    m_isComputing = true;
    m_progressValue = 0;
    m_readBytes = 0;
    m_totalBytes = 0;
    // Each selection takes a new number, and the callbacks below carry it. If file A starts run 1
    // and file B run 2 before A is done, late reports from run 1 find 2 here and are ignored.
    const quint64 generation = ++m_generation;
    emit changed();

    // Nothing can stop a read once started; the quit prompt waits for it.
    BackgroundCall::Options options;
    options.progress = [this, generation](const TaskProgress &progress) {
        applyProgress(generation, progress.fraction(), progress.completed, progress.total);
    };
    options.quitPrompt = BackgroundCall::QuitPrompt::waits;
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [path](const BackgroundCall::ProgressReport &report) {
            // The call is typed to carry ProcessingError, so any other exception, such as a failed
            // read, is turned into one here and names the file.
            try {
                return FileHashService().computeHashes(path, [&report](double, qint64 bytesRead, qint64 reportedSize) {
                    report({bytesRead, reportedSize});
                });
            } catch (const ProcessingError &) {
                throw;
            } catch (...) {
                throw ProcessingError::unreadableFile(path);
            }
        },
        [this, generation](const ProcessingOutcome<FileHashResult> &outcome) { finishRun(generation, outcome); },
        options);
}

void FileHashState::applyProgress(quint64 generation, double fraction, qint64 bytesRead, qint64 reportedSize)
{
    if (generation != m_generation)
        return;
    m_progressValue = fraction;
    m_readBytes = bytesRead;
    m_totalBytes = reportedSize;
    emit progressChanged();
}

void FileHashState::finishRun(quint64 generation, const ProcessingOutcome<FileHashResult> &outcome)
{
    // A later selection owns the screen now.
    if (generation != m_generation)
        return;
    m_isComputing = false;
    // An outcome may hold neither a value nor an error; it is then reported as an unreadable file,
    // so a run never ends without a result or a message.
    if (outcome.hasValue())
        m_hashResult = outcome.value();
    else
        m_errors.raise(outcome.isError() ? outcome.error()
                                         : ProcessingError::unreadableFile(m_selectedFilePath.value_or(QString())));
    emit changed();
}

QString FileHashState::fileName() const
{
    return QFileInfo(m_selectedFilePath.value_or(QString())).fileName();
}

// No value means there is nothing to compare yet, which differs from a comparison that found no
// match. Text of spaces alone is not empty here, so it yields the latter.
std::optional<HashComparisonResult> FileHashState::comparison() const
{
    if (!m_hashResult || m_compareText.isEmpty())
        return std::nullopt;
    return FileHashService().compare(m_compareText, *m_hashResult);
}

bool FileHashState::isMatched(HashAlgorithm algorithm) const
{
    return m_hashResult && !m_compareText.isEmpty()
        && FileHashService::digestOf(m_compareText).toLower() == m_hashResult->digest(algorithm).toLower();
}

void FileHashState::setCompareText(const QString &text)
{
    m_compareText = text;
    emit comparisonChanged();
}

void FileHashState::pasteFromClipboard()
{
    const QString pasted = QGuiApplication::clipboard()->text();
    // An empty clipboard text leaves the current comparison text as it was.
    if (pasted.isEmpty())
        return;
    setCompareText(FileHashService::trimmed(pasted));
}

void FileHashState::copyDigest(HashAlgorithm algorithm)
{
    if (!m_hashResult)
        return;
    QGuiApplication::clipboard()->setText(m_hashResult->digest(algorithm));
    m_copiedAlgorithm = algorithm;
    emit comparisonChanged();
    // The mark is cleared only if it still belongs to this algorithm. Copy MD5 and then SHA1
    // before the time is up, and the MD5 timer finds SHA1 and leaves it alone.
    m_clock.singleShot(copiedMarkMs, this, [this, algorithm] {
        if (m_copiedAlgorithm != algorithm)
            return;
        m_copiedAlgorithm.reset();
        emit comparisonChanged();
    });
}

void FileHashState::copyAll()
{
    if (!m_hashResult)
        return;
    // The name goes through visibleName so that a line break in it cannot add lines to the copied
    // report.
    QGuiApplication::clipboard()->setText(AppLocalization::format(QStringLiteral("file-tools.hash.copy-report"),
        {visibleName(fileName()), m_hashResult->md5, m_hashResult->sha1, m_hashResult->sha256, m_hashResult->sha512}));
}

std::optional<QString> FileHashState::reportFolder()
{
    const auto root = ScratchSpace::userRoot();
    if (!root)
        return std::nullopt;
    const QString folder = QDir(*root).filePath(QStringLiteral("file-hash-reports"));
    const QByteArray native = QFile::encodeName(folder);
    // A folder left by an earlier export is fine, so EEXIST is not a failure; the checks below
    // decide whether it can be used.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return std::nullopt;
    struct stat facts
    {
    };
    // lstat does not follow a symbolic link, so a link in the folder's place fails the directory
    // test. The folder must also belong to this user and give no rights to group or others: mode
    // 0700 passes, while 0755 leaves 055 under the mask and is refused.
    if (::lstat(native.constData(), &facts) != 0 || !S_ISDIR(facts.st_mode) || facts.st_uid != ::getuid()
        || (facts.st_mode & 077) != 0)
        return std::nullopt;
    return folder;
}

QString FileHashState::visibleName(const QString &fileName)
{
    QString shown;
    for (const char32_t character : fileName.toUcs4()) {
        if (character == U'\n') {
            shown += QStringLiteral("\\n");
        } else if (character == U'\r') {
            shown += QStringLiteral("\\r");
        } else if (character == U'\t') {
            shown += QStringLiteral("\\t");
        } else if (character < 0x20 || (character >= 0x7F && character <= 0x9F) || character == 0x2028
            || character == 0x2029 || character == 0x061C || character == 0x200E || character == 0x200F
            || (character >= 0x202A && character <= 0x202E) || (character >= 0x2066 && character <= 0x2069)) {
            const QString digits = QString::number(uint(character), 16).toUpper();
            shown += QStringLiteral("\\u{%1}").arg(digits.rightJustified(4, QLatin1Char('0')));
        } else {
            shown += QString::fromUcs4(&character, 1);
        }
    }
    return shown;
}

void FileHashState::exportReport()
{
    if (!m_hashResult)
        return;
    const QString name = visibleName(fileName());
    const QString date
        = DateFormatter::numericDateStandardTime(QDateTime::currentDateTime(), AppLocalization::currentLanguageCode());
    const QString text = AppLocalization::format(QStringLiteral("file-tools.hash.report"),
        {name, ByteCountFormatter::string(m_hashResult->fileSize, AppLocalization::selectedLocale()), date,
            m_hashResult->md5, m_hashResult->sha1, m_hashResult->sha256, m_hashResult->sha512});
    const QByteArray bytes = text.toUtf8();
    QString reportName = AppLocalization::format(QStringLiteral("file-tools.hash.filename"), {name});
    // A long name is shortened so that the report's name, and the hidden temporary and numbered
    // names the save goes through, fit the file system.
    constexpr qsizetype savingRoom = 20;
    // Counted in UTF-8 bytes, not characters. Only the file's name is cut, by the full excess: a
    // 240-byte name in a report name 12 bytes over the limit is asked to fit in 228, and the text
    // around it stays whole.
    const qsizetype excess = reportName.toUtf8().size() - (FileNameBytes::maximum - savingRoom);
    if (excess > 0) {
        const QString shortened = FileNameBytes::prefixWithin(name, name.toUtf8().size() - excess);
        reportName = AppLocalization::format(QStringLiteral("file-tools.hash.filename"), {shortened});
    }
    // A slash would be read as a folder separator when the path is built. The swap is byte for
    // byte, so the length worked out above still holds.
    reportName.replace(QLatin1Char('/'), QLatin1Char('-'));

    std::optional<QString> written;
    const auto folder = reportFolder();
    // selectFile clears m_reportPath, so a path here belongs to the current result. QSaveFile
    // replaces the old report only on commit, so a failed write leaves it intact.
    if (m_reportPath && folder) {
        // The same result exported again: its own report is brought up to date.
        QSaveFile file(*m_reportPath);
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
            written = m_reportPath;
    } else if (folder && !reportName.isEmpty() && reportName != QLatin1String("..")) {
        // A new report never replaces another: a taken name gets the next free number.
        const QTemporaryDir staging(QDir(*folder).filePath(QStringLiteral(".staging-XXXXXX")));
        // The report is first written in full under its final name in a temporary folder, and only
        // then copied out, so a failed write leaves no partial report among the finished ones. The
        // staging folder is removed when this block ends, after the copy.
        QFile file(QDir(staging.path()).filePath(reportName));
        if (staging.isValid() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush()) {
            file.close();
            const ExportCopies::Result copied = ExportCopies::copyInto({file.fileName()}, *folder);
            if (copied.succeeded)
                written = copied.writtenPaths.value(0);
        }
    }
    if (!written) {
        // Forgetting the path makes the next export start a new report instead of trying the same
        // one again.
        m_reportPath.reset();
        emit reportChanged();
        m_errors.raise(ProcessingError(ProcessingError::Kind::unableToWrite));
        return;
    }
    m_reportPath = written;
    emit reportChanged();
}

#include "moc_FileHashState.cpp"
