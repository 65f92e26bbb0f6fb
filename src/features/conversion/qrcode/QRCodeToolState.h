#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

#include "core/services/processing/ProcessingError.h"
#include "core/services/processing/RunCompletion.h"
#include "features/conversion/qrcode/BarcodePalette.h"
#include "features/conversion/qrcode/CodeToolMode.h"
#include "features/conversion/qrcode/QRCodeContentType.h"
#include "features/conversion/qrcode/QRCodePalette.h"

class ProcessingHistoryStore;

// Everything the code tool screen holds, by the names its parts use, without widgets. Setting
// an input clears the result made from it (the QR result for the QR inputs, the barcode result
// for the barcode inputs); the mode clears nothing. `changed` follows every change.
class QRCodeToolState final : public QObject
{
    Q_OBJECT

public:
    QRCodeToolState(CodeToolMode initialMode, ProcessingHistoryStore *history, QObject *parent = nullptr);

    // Where generated files are recorded.
    ProcessingHistoryStore *modelContext = nullptr;
    // Opens a link the way the desktop does.
    std::function<bool(const QUrl &)> openURL;

    CodeToolMode mode() const { return m_mode; }
    qint64 pendingInputLoads() const { return m_pendingInputLoads; }
    const QString &content() const { return m_content; }
    QRCodeContentType type() const { return m_type; }
    const QString &wifiSSID() const { return m_wifiSSID; }
    const QString &wifiPassword() const { return m_wifiPassword; }
    QRCodePalette palette() const { return m_palette; }
    // The path of the photo picked for the logo.
    const std::optional<QString> &logoSelection() const { return m_logoSelection; }
    const std::optional<QImage> &logoImage() const { return m_logoImage; }
    const std::optional<QString> &resultURL() const { return m_resultURL; }
    const QString &barcodeText() const { return m_barcodeText; }
    bool includeBarcodeText() const { return m_includeBarcodeText; }
    BarcodePalette barcodePalette() const { return m_barcodePalette; }
    const std::optional<QString> &barcodeResultURL() const { return m_barcodeResultURL; }
    bool isGeneratingBarcode() const { return m_isGeneratingBarcode; }
    bool isGeneratingQRCode() const { return m_isGeneratingQRCode; }
    // The path of the photo picked for reading.
    const std::optional<QString> &scanSelection() const { return m_scanSelection; }
    bool isImportingQRFile() const { return m_isImportingQRFile; }
    bool showingCameraScanner() const { return m_showingCameraScanner; }
    const QStringList &decodedContents() const { return m_decodedContents; }
    // The summary of the last read: its count, or why it found no image.
    std::optional<QString> scanMessage() const;
    // A read that found no whole image; its text is looked up when shown.
    const std::optional<ProcessingError> &scanFailure() const { return m_scanFailure; }
    const std::optional<QString> &actionMessage() const { return m_actionMessage; }
    const std::optional<ProcessingError> &error() const { return m_error; }

    // Waiting for a photo or file load, or for a code.
    bool isBusy() const { return m_pendingInputLoads > 0 || m_isGeneratingBarcode || m_isGeneratingQRCode; }

    void setMode(CodeToolMode mode);
    void beginInputLoad();
    void endInputLoad();
    void setContent(const QString &content);
    void setType(QRCodeContentType type);
    void setWifiSSID(const QString &ssid);
    void setWifiPassword(const QString &password);
    void setPalette(QRCodePalette palette);
    void setLogoSelection(const std::optional<QString> &path);
    void setLogoImage(const std::optional<QImage> &image);
    void setResultURL(const std::optional<QString> &path);
    void setBarcodeText(const QString &text);
    void setIncludeBarcodeText(bool include);
    void setBarcodePalette(BarcodePalette palette);
    void setBarcodeResultURL(const std::optional<QString> &path);
    void setGeneratingBarcode(bool generating);
    void setScanSelection(const std::optional<QString> &path);
    void setImportingQRFile(bool importing);
    void setShowingCameraScanner(bool showing);
    // A read's outcome: the list and its summary change together.
    void setDecoded(const QStringList &contents, const std::optional<QString> &message);
    // A read of bytes that are no whole image: the list empties and the failure names the file
    // `fileName` (none when empty).
    void setUnreadable(const QString &fileName);
    void setActionMessage(const std::optional<QString> &message);
    void setError(const std::optional<ProcessingError> &error);

    // The camera sheet's hand-off: one text read.
    void receiveScan(const QString &text);

    // The text the QR code holds: the content as its type writes it. Throws the builder's
    // ProcessingError for an input it cannot take.
    QString encodedContent() const;
    // Writes the QR code of the inputs off the GUI thread, records it in the history and makes it
    // the result; a failure (an input the builder refuses at once) becomes the error.
    // `isGeneratingQRCode` holds meanwhile; a call while it holds does nothing.
    void generateQRCode();
    // Writes the barcode off the GUI thread, records it and makes it the barcode result; a
    // failure becomes the error. `isGeneratingBarcode` holds meanwhile.
    void generateBarcode();

    // The summary of a read of `count` codes.
    static QString detectedCountMessage(qsizetype count);

Q_SIGNALS:
    void changed();

private:
    void clearResult();
    void clearBarcodeResult();
    // Records a written code in the history and returns it; when the history refuses it, the
    // file stays and `refused` says whether it is shown.
    QString recorded(const QString &path, RefusedRecordPolicy refused);
    // Runs `write` on the pool with `generating` set, then records its file and hands it to
    // `setResult`; a failure becomes the error.
    void generateOffThread(std::function<QString()> write, bool QRCodeToolState::*generating,
        void (QRCodeToolState::*setResult)(const std::optional<QString> &), RefusedRecordPolicy refused);

    CodeToolMode m_mode;
    qint64 m_pendingInputLoads = 0;
    QString m_content;
    QRCodeContentType m_type = QRCodeContentType::url;
    QString m_wifiSSID;
    QString m_wifiPassword;
    QRCodePalette m_palette = QRCodePalette::black;
    std::optional<QString> m_logoSelection;
    std::optional<QImage> m_logoImage;
    std::optional<QString> m_resultURL;
    QString m_barcodeText = QStringLiteral("SF1083928172");
    bool m_includeBarcodeText = true;
    BarcodePalette m_barcodePalette = BarcodePalette::black;
    std::optional<QString> m_barcodeResultURL;
    bool m_isGeneratingBarcode = false;
    bool m_isGeneratingQRCode = false;
    std::optional<QString> m_scanSelection;
    bool m_isImportingQRFile = false;
    bool m_showingCameraScanner = false;
    QStringList m_decodedContents;
    std::optional<QString> m_scanMessage;
    std::optional<ProcessingError> m_scanFailure;
    std::optional<QString> m_actionMessage;
    std::optional<ProcessingError> m_error;
};
