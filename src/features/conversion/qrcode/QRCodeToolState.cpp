#include "features/conversion/qrcode/QRCodeToolState.h"

#include <QDateTime>
#include <QFile>

#include "core/localization/AppLocalization.h"
#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/processing/RunCompletion.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "features/conversion/qrcode/BarcodeService.h"
#include "features/conversion/qrcode/QRCodePayload.h"
#include "features/conversion/qrcode/QRCodeRegistration.h"
#include "features/conversion/qrcode/QRCodeService.h"
#include "platform/threading/BackgroundCall.h"

QRCodeToolState::QRCodeToolState(CodeToolMode initialMode, ProcessingHistoryStore *history, QObject *parent)
    : QObject(parent)
    , modelContext(history)
    , m_mode(initialMode)
{ }

void QRCodeToolState::setMode(CodeToolMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    Q_EMIT changed();
}

void QRCodeToolState::beginInputLoad()
{
    ++m_pendingInputLoads;
    Q_EMIT changed();
}

void QRCodeToolState::endInputLoad()
{
    if (m_pendingInputLoads > 0)
        --m_pendingInputLoads;
    Q_EMIT changed();
}

void QRCodeToolState::clearResult()
{
    m_resultURL.reset();
}

void QRCodeToolState::clearBarcodeResult()
{
    m_barcodeResultURL.reset();
}

void QRCodeToolState::setContent(const QString &content)
{
    if (content == m_content)
        return;
    m_content = content;
    clearResult();
    Q_EMIT changed();
}

void QRCodeToolState::setType(QRCodeContentType type)
{
    if (type == m_type)
        return;
    m_type = type;
    clearResult();
    Q_EMIT changed();
}

void QRCodeToolState::setWifiSSID(const QString &ssid)
{
    if (ssid == m_wifiSSID)
        return;
    m_wifiSSID = ssid;
    clearResult();
    Q_EMIT changed();
}

void QRCodeToolState::setWifiPassword(const QString &password)
{
    if (password == m_wifiPassword)
        return;
    m_wifiPassword = password;
    clearResult();
    Q_EMIT changed();
}

void QRCodeToolState::setPalette(QRCodePalette palette)
{
    if (palette == m_palette)
        return;
    m_palette = palette;
    clearResult();
    Q_EMIT changed();
}

void QRCodeToolState::setLogoSelection(const std::optional<QString> &path)
{
    m_logoSelection = path;
    Q_EMIT changed();
}

void QRCodeToolState::setLogoImage(const std::optional<QImage> &image)
{
    if (!image && !m_logoImage)
        return;
    m_logoImage = image;
    clearResult();
    Q_EMIT changed();
}

void QRCodeToolState::setResultURL(const std::optional<QString> &path)
{
    m_resultURL = path;
    Q_EMIT changed();
}

void QRCodeToolState::setBarcodeText(const QString &text)
{
    if (text == m_barcodeText)
        return;
    m_barcodeText = text;
    clearBarcodeResult();
    Q_EMIT changed();
}

void QRCodeToolState::setIncludeBarcodeText(bool include)
{
    if (include == m_includeBarcodeText)
        return;
    m_includeBarcodeText = include;
    clearBarcodeResult();
    Q_EMIT changed();
}

void QRCodeToolState::setBarcodePalette(BarcodePalette palette)
{
    if (palette == m_barcodePalette)
        return;
    m_barcodePalette = palette;
    clearBarcodeResult();
    Q_EMIT changed();
}

void QRCodeToolState::setBarcodeResultURL(const std::optional<QString> &path)
{
    m_barcodeResultURL = path;
    Q_EMIT changed();
}

void QRCodeToolState::setGeneratingBarcode(bool generating)
{
    m_isGeneratingBarcode = generating;
    Q_EMIT changed();
}

void QRCodeToolState::setScanSelection(const std::optional<QString> &path)
{
    m_scanSelection = path;
    Q_EMIT changed();
}

void QRCodeToolState::setImportingQRFile(bool importing)
{
    m_isImportingQRFile = importing;
    Q_EMIT changed();
}

void QRCodeToolState::setShowingCameraScanner(bool showing)
{
    m_showingCameraScanner = showing;
    Q_EMIT changed();
}

std::optional<QString> QRCodeToolState::scanMessage() const
{
    return m_scanFailure ? m_scanFailure->errorDescription() : m_scanMessage;
}

void QRCodeToolState::setDecoded(const QStringList &contents, const std::optional<QString> &message)
{
    m_decodedContents = contents;
    m_scanMessage = message;
    m_scanFailure.reset();
    Q_EMIT changed();
}

void QRCodeToolState::setUnreadable(const QString &fileName)
{
    m_decodedContents.clear();
    m_scanMessage.reset();
    m_scanFailure = fileName.isEmpty()
        ? ProcessingError::localized(QStringLiteral("qr.decode-failed"))
        : ProcessingError::localized(QStringLiteral("qr.decode-failed.file"), {fileName});
    Q_EMIT changed();
}

void QRCodeToolState::setActionMessage(const std::optional<QString> &message)
{
    m_actionMessage = message;
    Q_EMIT changed();
}

void QRCodeToolState::setError(const std::optional<ProcessingError> &error)
{
    m_error = error;
    Q_EMIT changed();
}

QString QRCodeToolState::encodedContent() const
{
    switch (m_type) {
    case QRCodeContentType::url:
        return QRCodePayload::url(m_content);
    case QRCodeContentType::text:
        return QRCodePayload::text(m_content);
    case QRCodeContentType::phone:
        return QRCodePayload::phone(m_content);
    case QRCodeContentType::email:
        return QRCodePayload::email(m_content);
    case QRCodeContentType::wifi:
        return QRCodePayload::wifi(m_wifiSSID, m_wifiPassword);
    }
    return {};
}

QString QRCodeToolState::recorded(const QString &path, RefusedRecordPolicy refused)
{
    const auto completion
        = RunCompletion::complete(modelContext, {path}, QString::fromLatin1(QRCodeRegistration::id), refused);
    if (!completion.kept)
        throw *completion.error;
    return path;
}

void QRCodeToolState::generateOffThread(std::function<QString()> write, bool QRCodeToolState::*generating,
    void (QRCodeToolState::*setResult)(const std::optional<QString> &), RefusedRecordPolicy refused)
{
    this->*generating = true;
    Q_EMIT changed();
    BackgroundCall::start<ProcessingError>(this, CancellationToken(), std::move(write),
        [this, generating, setResult, refused](const ProcessingOutcome<QString> &run) {
            try {
                if (!run.hasValue())
                    throw *processingFailure(run);
                (this->*setResult)(recorded(run.value(), refused));
            } catch (...) {
                setError(ProcessingError::from(std::current_exception()));
            }
            this->*generating = false;
            Q_EMIT changed();
        });
}

void QRCodeToolState::generateQRCode()
{
    if (m_isGeneratingQRCode)
        return;
    QString content;
    try {
        content = encodedContent();
    } catch (...) {
        setError(ProcessingError::from(std::current_exception()));
        return;
    }
    generateOffThread(
        [content, palette = m_palette, logo = m_logoImage] {
            const QRCodeService service(FileExportService::live());
            return service.generate(content, palette, logo);
        },
        &QRCodeToolState::m_isGeneratingQRCode, &QRCodeToolState::setResultURL, RefusedRecordPolicy::keepUnshownAndSay);
}

void QRCodeToolState::generateBarcode()
{
    generateOffThread(
        [barcodeText = m_barcodeText, includeText = m_includeBarcodeText, palette = m_barcodePalette] {
            const BarcodeService service(FileExportService::live());
            return service.generate(barcodeText, includeText, palette);
        },
        &QRCodeToolState::m_isGeneratingBarcode, &QRCodeToolState::setBarcodeResultURL,
        RefusedRecordPolicy::keepSilently);
}

void QRCodeToolState::receiveScan(const QString &text)
{
    m_decodedContents = {text};
    m_scanMessage = detectedCountMessage(1);
    m_scanFailure.reset();
    m_showingCameraScanner = false;
    Q_EMIT changed();
}

QString QRCodeToolState::detectedCountMessage(qsizetype count)
{
    return AppLocalization::plural(QStringLiteral("qr.detected-count.format"), count, {qlonglong(count)});
}

#include "moc_QRCodeToolState.cpp"
