/*
 * Holds the screen's data and announces changes by signal. Imports and format changes clear old
 * results; convert() hands a copy of the inputs to a new runner, and applyRun() takes over its
 * results when it finishes. The import sessions are shared between this object and running
 * conversions, so replacing the inputs does not pull files away from a run.
 */
#include "features/conversion/imageformat/ImageFormatConversionState.h"

#include "features/conversion/imageformat/ImageFormatConversionResult.h"
#include "features/conversion/imageformat/ImageFormatConversionRunner.h"

ImageFormatConversionState::ImageFormatConversionState(ProcessingHistoryStore &history, QObject *parent)
    : QObject(parent)
    , m_history(history)
{ }

ImageFormatConversionState::~ImageFormatConversionState() = default;

qint64 ImageFormatConversionState::existingBytes() const
{
    qint64 total = 0;
    for (const auto &session : m_desktopImports)
        total += session->totalBytes();
    return total;
}

void ImageFormatConversionState::importSession(std::shared_ptr<DesktopImageImportSession> session, bool append)
{
    if (!session)
        return;
    // Paths and sessions change together, so the listed files keep an owner; replacing lets go of
    // the previous sessions here.
    if (append) {
        m_inputURLs.append(session->urls());
        m_desktopImports.push_back(std::move(session));
    } else {
        m_inputURLs = session->urls();
        m_desktopImports = {std::move(session)};
    }
    Q_EMIT inputsChanged();
    setResults({});
}

void ImageFormatConversionState::setLoading(bool loading)
{
    // Signals even when the value is unchanged, so listeners must tolerate repeats.
    m_isLoading = loading;
    Q_EMIT busyChanged();
}

void ImageFormatConversionState::setFormat(ImageOutputFormat format)
{
    if (format == m_format)
        return;
    m_format = format;
    Q_EMIT formatChanged();
    setResults({});
}

void ImageFormatConversionState::convert()
{
    if (m_inputURLs.isEmpty() || m_isProcessing)
        return;
    ImageFormatConversionParameters parameters;
    parameters.inputPaths = m_inputURLs;
    parameters.format = m_format;

    // Without a parent: a run outlives the state. The sessions held by this connection keep
    // the staged files on disk until the runner is gone.
    auto *runner = new ImageFormatConversionRunner;
    // Deletion is deferred because the runner is still emitting its signal here. Destroying it
    // also destroys this connection and the captured sessions.
    connect(runner, &ImageFormatConversionRunner::finished, runner,
        [runner, sessions = m_desktopImports] { runner->deleteLater(); });
    // With this object as context, the connection ends when the state is destroyed, and a late
    // finish no longer reaches it.
    connect(runner, &ImageFormatConversionRunner::finished, this, [this, runner] { applyRun(*runner); });
    if (!runner->start(parameters, &m_history)) {
        delete runner;
        return;
    }
    m_isProcessing = true;
    Q_EMIT busyChanged();
}

void ImageFormatConversionState::applyRun(const ImageFormatConversionRunner &runner)
{
    const ImageFormatConversionResult &result = runner.result();
    // Cleared before the results are announced, so a listener to resultsChanged already sees the
    // run as over.
    m_isProcessing = false;
    setResults(result.entries);
    Q_EMIT busyChanged();
    if (runner.error())
        setError(*runner.error());
    Q_EMIT runFinished();
}

void ImageFormatConversionState::setResults(QList<ImageFormatConversionEntry> results)
{
    // Empty to empty stays silent; a non-empty list is announced even if it equals the old one.
    if (results.isEmpty() && m_results.isEmpty())
        return;
    m_results = std::move(results);
    Q_EMIT resultsChanged();
}

void ImageFormatConversionState::setError(const ProcessingError &error)
{
    // The first error stands until dismissed, so a second one cannot replace the text being shown.
    if (m_error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}

void ImageFormatConversionState::dismissError()
{
    if (!m_error)
        return;
    m_error.reset();
    Q_EMIT errorChanged();
}

#include "moc_ImageFormatConversionState.cpp"
