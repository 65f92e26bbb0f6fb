#include "features/conversion/textencoding/TextEncodingConverterState.h"

#include <QDateTime>

#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/processing/RunCompletion.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "features/conversion/textencoding/TextEncodingService.h"
#include "platform/threading/BackgroundCall.h"

// What choosing a file found: its samples and the encoding to read it in (nothing: keep the
// current one).
struct TextEncodingConverterState::Selection
{
    QList<EncodingSample> samples;
    std::optional<SupportedEncoding> encoding;
    bool empty = false;
};

TextEncodingConverterState::TextEncodingConverterState(ProcessingHistoryStore &history, QObject *parent)
    : QObject(parent)
    , m_history(history)
{ }

TextEncodingConverterState::~TextEncodingConverterState() = default;

void TextEncodingConverterState::selectFile(const QString &path)
{
    m_fileURL = path;
    m_resultURL.reset();
    m_isFileEmpty = false;
    m_isLoading = true;
    const quint64 generation = ++m_generation;
    emit loadingStarted();
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [path] {
            Selection selection;
            const auto head = TextEncodingService::readHead(path, TextEncodingService::sampleBytes);
            const bool cut = head && head->size() == TextEncodingService::sampleBytes;
            if (head)
                selection.samples = TextEncodingService::samplesOf(*head, cut);
            selection.empty = head && head->isEmpty();
            selection.encoding
                = TextEncodingService::recommendedEncoding(selection.samples, head.value_or(QByteArray()), cut);
            if (!selection.encoding)
                selection.encoding = TextEncodingService::detectFileEncoding(path);
            return selection;
        },
        [this, generation](const ProcessingOutcome<Selection> &outcome) {
            finishSelection(generation, outcome.valueOr(Selection {}));
        });
}

void TextEncodingConverterState::finishSelection(quint64 generation, const Selection &selection)
{
    if (generation != m_generation)
        return;
    m_isLoading = false;
    m_samples = selection.samples;
    m_isFileEmpty = selection.empty;
    if (selection.encoding)
        m_sourceEncoding = *selection.encoding;
    loadPreview();
    emit changed();
}

void TextEncodingConverterState::loadPreview()
{
    if (!m_fileURL)
        return;
    try {
        m_previewText = TextEncodingService::readPreview(*m_fileURL, m_sourceEncoding, 1000);
    } catch (...) {
        m_previewText.clear();
    }
}

void TextEncodingConverterState::selectSample(SupportedEncoding encoding)
{
    setSourceEncoding(encoding);
    m_haptics.play(HapticFeedback::Event::selection);
}

void TextEncodingConverterState::setSourceEncoding(SupportedEncoding encoding)
{
    if (m_sourceEncoding != encoding)
        m_resultURL.reset();
    m_sourceEncoding = encoding;
    loadPreview();
    emit changed();
}

void TextEncodingConverterState::setTargetEncoding(SupportedEncoding encoding)
{
    if (m_targetEncoding != encoding)
        m_resultURL.reset();
    m_targetEncoding = encoding;
    emit changed();
}

void TextEncodingConverterState::convert()
{
    // An empty file has no text to convert.
    if (!m_fileURL || m_isProcessing || m_isFileEmpty)
        return;
    m_isProcessing = true;
    emit changed();
    const QString path = *m_fileURL;
    const SupportedEncoding from = m_sourceEncoding;
    const SupportedEncoding to = m_targetEncoding;
    // Quitting asks first; a cancelled run deletes what it had begun.
    const CancellationToken token;
    BackgroundCall::Options options;
    options.quitPrompt = BackgroundCall::QuitPrompt::cancels;
    BackgroundCall::start<ProcessingError>(
        this, token,
        [path, from, to, token] {
            return TextEncodingService(FileExportService::live()).convert(path, from, to, token);
        },
        [this](const ProcessingOutcome<QString> &outcome) {
            m_isProcessing = false;
            if (outcome.hasValue()) {
                RunCompletion::complete(m_history, {outcome.value()}, toolID, RefusedRecordPolicy::keepSilently);
                m_resultURL = outcome.value();
                m_haptics.play(HapticFeedback::Event::success);
            } else {
                m_errors.raise(*processingFailure(outcome));
            }
            emit changed();
        },
        options);
}

#include "moc_TextEncodingConverterState.cpp"
