/*
 * Holds the two texts, the comparison result and the error behind the text comparison screen, and
 * announces changes by signal. Any edit goes through invalidation, which drops the result and
 * cancels a running comparison. Comparisons and file reads run through background calls whose
 * outcomes come back to this object. A generation id ties each comparison to the texts it started
 * from, so a late outcome cannot overwrite newer state. Imports are counted separately and survive
 * invalidation.
 */
#include "features/conversion/textdiff/TextDiffState.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingError.h"
#include "platform/files/PlainFile.h"
#include "platform/text/TextCodec.h"
#include "platform/threading/BackgroundCall.h"

TextDiffState::TextDiffState(Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{ }

TextDiffState::~TextDiffState()
{
    m_work.cancel();
}

// Setting the same text again returns early, which keeps the current result and any running
// comparison.
void TextDiffState::setText(Side side, const QString &value)
{
    QString &stored = side == Side::original ? m_originalText : m_modifiedText;
    if (stored == value)
        return;
    stored = value;
    emit textChanged(side);
    invalidate();
}

void TextDiffState::setViewMode(DiffViewMode mode)
{
    if (mode == m_viewMode)
        return;
    m_viewMode = mode;
    emit changed();
}

void TextDiffState::invalidate()
{
    // A new id makes finishRun ignore the outcome of a comparison already under way; cancelling
    // alone would not cover one that has just finished.
    m_generation = QUuid::createUuid();
    m_work.cancel();
    m_isProcessing = false;
    m_diffSummary.reset();
    m_copiedReport = false;
    m_error.reset();
    emit changed();
}

void TextDiffState::leave()
{
    invalidate();
}

void TextDiffState::runDiff()
{
    if (m_isProcessing)
        return;
    // Has to come before the generation is copied, since it replaces the id; it also clears the
    // previous result and error.
    invalidate();
    m_isProcessing = true;
    const QUuid generation = m_generation;
    // The worker gets its own copies of the texts and never touches the members, which may change
    // while it runs.
    const QString original = m_originalText;
    const QString modified = m_modifiedText;
    // The old token has just been cancelled and would stop the new comparison at its first check.
    m_work = CancellationToken();
    const CancellationToken token = m_work;
    emit changed();
    // The quit prompt's entry lasts until the comparison itself has ended, whatever the outcome.
    BackgroundCall::Options options;
    options.quitPrompt = BackgroundCall::QuitPrompt::cancels;
    BackgroundCall::start<ProcessingError>(
        this, token,
        [original, modified, token] {
            try {
                return TextDiffService::computeDiff(original, modified, [token] { token.throwIfCancelled(); });
            } catch (const TextDiffError &) {
                // The background call reports failures as ProcessingError, so the service's own
                // exception is translated here.
                throw TextDiffState::tooLargeError();
            }
        },
        [this, generation, token](const ProcessingOutcome<DiffSummary> &outcome) {
            // A comparison cancelled after it was done shows nothing.
            finishRun(generation,
                token.isCancelled() && outcome.hasValue() ? ProcessingOutcome<DiffSummary>::cancelled() : outcome);
        },
        options);
}

// A cancelled outcome of the current generation carries neither value nor error, so it only ends
// the processing state. The result signal goes out before the general one.
void TextDiffState::finishRun(const QUuid &generation, const ProcessingOutcome<DiffSummary> &outcome)
{
    if (generation != m_generation)
        return;
    if (outcome.hasValue())
        m_diffSummary = outcome.value();
    m_isProcessing = false;
    if (outcome.isError())
        m_error = outcome.error();
    if (m_diffSummary)
        emit resultChanged();
    emit changed();
}

QString TextDiffState::report(const DiffSummary &summary)
{
    QString out = QStringLiteral("=== ") + AppLocalization::string(QStringLiteral("text-diff.report-title"))
        + QStringLiteral(" ===\n");
    out += AppLocalization::plural(QStringLiteral("text-diff.report-summary-format"), qlonglong(summary.unchangedCount),
        {qlonglong(summary.addedCount), qlonglong(summary.deletedCount), qlonglong(summary.unchangedCount)});
    out += QStringLiteral("\n\n");
    for (const DiffLine &line : summary.lines) {
        // Each prefix is two characters wide, so the line texts stay aligned: "+ foo", "- foo" or
        // two spaces and "foo".
        out += line.type == DiffLineType::added  ? QStringLiteral("+ ")
            : line.type == DiffLineType::deleted ? QStringLiteral("- ")
                                                 : QStringLiteral("  ");
        out += line.text;
        out += QLatin1Char('\n');
    }
    return out;
}

void TextDiffState::copyDiffReport()
{
    if (!m_diffSummary)
        return;
    QGuiApplication::clipboard()->setText(report(*m_diffSummary));
    m_copiedReport = true;
    emit changed();
    m_clock.singleShot(copiedReportMs, this, [this] {
        m_copiedReport = false;
        emit changed();
    });
}

// Uses no member state, as it is run by the background call. A ProcessingError raised inside
// passes through unchanged; every other exception becomes an unreadable-file error.
QString TextDiffState::readDroppedFile(const QString &path)
{
    const ProcessingError tooLarge = tooLargeError();
    QByteArray bytes;
    try {
        PlainFile file = PlainFile::openRegular(path);
        if (file.size() > maximumDroppedBytes)
            throw tooLarge;
        // The recorded size may be wrong (a growing file): never hold more than one byte past the limit.
        bytes.resize(maximumDroppedBytes + 1);
        qint64 filled = 0;
        // A read may return less than asked, so it repeats until the end of the file or a full
        // buffer. Filling the one extra byte proves the file is over the limit.
        while (filled < bytes.size()) {
            const qint64 got = file.read(bytes.data() + filled, bytes.size() - filled);
            if (got == 0)
                break;
            filled += got;
        }
        if (filled > maximumDroppedBytes)
            throw tooLarge;
        bytes.truncate(filled);
    } catch (const ProcessingError &) {
        throw;
    } catch (...) {
        throw ProcessingError::unreadableFile(path);
    }
    // UTF-8 must be tried first, because many of its sequences are also valid GB18030: the bytes
    // C3 A9 are "é" in one and "茅" in the other.
    if (std::optional<QString> decoded = TextCodec::decode(bytes, "UTF-8"))
        return *decoded;
    if (std::optional<QString> decoded = TextCodec::decode(bytes, "gb18030"))
        return *decoded;
    throw ProcessingError::invalidOperation(AppLocalization::string(QStringLiteral("text-diff.error.undecodable")));
}

// Only the first address of a drop counts: a local file is read, otherwise the text is used. The
// completion runs later, and only on success; failures end up in the error.
void TextDiffState::loadTextFromProviders(const QMimeData &mime, const std::function<void(const QString &)> &completion)
{
    const QList<QUrl> urls = mime.hasUrls() ? mime.urls() : QList<QUrl> {};
    if (!urls.isEmpty() && urls.constFirst().isLocalFile()) {
        const QString path = urls.constFirst().toLocalFile();
        ++m_pendingImports;
        emit changed();
        // A token of its own, so editing a text or starting a comparison does not cancel the
        // import.
        BackgroundCall::start<ProcessingError>(
            this, CancellationToken(), [path] { return readDroppedFile(path); },
            [this, completion](const ProcessingOutcome<QString> &file) {
                finishImport();
                if (file.hasValue())
                    completion(file.value());
                else if (file.isError())
                    showError(file.error());
            });
        return;
    }
    // A web address is never fetched: its own text stands in when the drop carries no other.
    if (!mime.hasText() && urls.isEmpty())
        return;
    // Copied now, because the queued call runs after the drop event, when its data may be gone.
    const QString dropped = mime.hasText() ? mime.text() : urls.constFirst().toString();
    ++m_pendingImports;
    emit changed();
    QMetaObject::invokeMethod(
        this,
        [this, dropped, completion] {
            finishImport();
            // Measured in UTF-8 bytes so that dropped text obeys the same limit as a dropped file.
            if (dropped.toUtf8().size() > maximumDroppedBytes) {
                showError(tooLargeError());
                return;
            }
            completion(dropped);
        },
        Qt::QueuedConnection);
}

// Runs once for every counted import, before its outcome is handled, so failed and cancelled
// imports lower the count too.
void TextDiffState::finishImport()
{
    --m_pendingImports;
    emit changed();
}

void TextDiffState::showError(const ProcessingError &error)
{
    m_error = error;
    emit changed();
}

void TextDiffState::dropOn(Side side, const QMimeData &mime)
{
    // A successful import goes through setText, so it clears the old result and error just as
    // typing does.
    loadTextFromProviders(mime, [this, side](const QString &value) { setText(side, value); });
}

#include "moc_TextDiffState.cpp"
