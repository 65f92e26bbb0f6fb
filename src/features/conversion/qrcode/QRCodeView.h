#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

#include "features/conversion/qrcode/CodeToolMode.h"
#include "features/conversion/qrcode/QRCodeRegistration.h"
#include "features/conversion/qrcode/QRCodeToolState.h"
#include "platform/threading/Clock.h"
#include "shared/components/ToolScreenError.h"

class BarcodeGeneratorCard;
class CodeScannerCard;
class QRCodeCameraScannerSheet;
class PrimaryToolActionButton;
class ProcessingHistoryStore;
class ProcessingResultCard;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class ToolScreenHero;
class ToolWaitHost;

// The code tool: a QR generator (content kinds, colours, a centre logo) or, in barcode mode, the
// barcode generator, above the code reader. Generated files go to the export folder and the
// history under "qr-code".
class QRCodeView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr auto toolID = QRCodeRegistration::id;
    // An imported file larger than this is not read.
    static constexpr qint64 maximumImportBytes = 100'000'000;
    // Logos are scaled down to this many pixels on their longer side when loaded.
    static constexpr int maximumLogoPixels = 1024;

    QRCodeView(CodeToolMode initialMode, ProcessingHistoryStore &history, QWidget *parent = nullptr);
    // `clock` times the copy notices.
    QRCodeView(CodeToolMode initialMode, ProcessingHistoryStore &history, Clock &clock, QWidget *parent = nullptr);

    QRCodeToolState &state() { return m_state; }
    const QRCodeToolState &state() const { return m_state; }

    // The hint under the editor; empty for Wi-Fi.
    QString inputHint() const;
    // The payload of the current kind; throws the builder's ProcessingError.
    QString encodedContent() const;
    // Draws, writes and records the QR code; a failure goes to `error`.
    void generate();

    // The photo picker for the logo, then `loadLogo` with the pick.
    void chooseLogo();
    // Decodes the photo off the GUI thread, counted as an input load; nothing changes when it
    // cannot be read.
    void loadLogo(const std::optional<QString> &path);
    void removeLogo();

    // The photo picker for reading, then `decodePhoto` with the pick.
    void chooseScanPhoto();
    // Reads the codes of a library photo; the photo already selected starts no read. A photo
    // that cannot be read changes nothing.
    void decodePhoto(const QString &path);

    // The image file importer, then `importFile` with the pick.
    void chooseImportFile();
    // Reads the file off the GUI thread and reads its codes; nothing happens when it cannot be
    // read or is larger than `maximumImportBytes`.
    void importFile(const QString &path);
    // Reads the codes in the image bytes into the decoded list and its summary; bytes that are
    // no whole image say so, naming `fileName` when given.
    void decodeData(const QByteArray &bytes, const QString &fileName = {});

    // The file's bytes, or nothing when it cannot be read or is too large.
    static std::optional<QByteArray> readImportFile(const QString &path);

    QString heroSymbol() const { return m_heroSymbol; }
    BarcodeGeneratorCard *barcodeGenerator() const { return m_barcodeGenerator; }
    CodeScannerCard *scannerCard() const { return m_scannerCard; }
    // The camera sheet while `showingCameraScanner` holds.
    QRCodeCameraScannerSheet *cameraSheet() const;
    // Null while none is shown.
    ProcessingResultCard *resultCard() const;
    ProcessingErrorView *errorView() const;

Q_SIGNALS:
    void stateChanged();

private:
    // The library picker for one image; `picked` gets it.
    void pickOnePhoto(const std::function<void(const QString &)> &picked);
    QWidget *buildGeneratorCard(QWidget *parent);
    QWidget *buildLogoSection(QWidget *parent);
    void showHero();
    void showResult();
    void showError();
    void refresh();

    QRCodeToolState m_state;
    QString m_heroSymbol;
    std::optional<QString> m_shownResult;

    ToolWaitHost *m_waitHost = nullptr;
    QVBoxLayout *m_column = nullptr;
    ToolScreenHero *m_hero = nullptr;
    QButtonGroup *m_modes = nullptr;
    QWidget *m_generatorCard = nullptr;
    QWidget *m_barcodeCard = nullptr;
    BarcodeGeneratorCard *m_barcodeGenerator = nullptr;
    CodeScannerCard *m_scannerCard = nullptr;
    QPointer<QRCodeCameraScannerSheet> m_cameraSheet;
    QComboBox *m_typePicker = nullptr;
    QButtonGroup *m_palettes = nullptr;
    QWidget *m_editorSection = nullptr;
    QPlainTextEdit *m_editor = nullptr;
    QLabel *m_hint = nullptr;
    QWidget *m_wifiSection = nullptr;
    QLineEdit *m_ssidField = nullptr;
    QLineEdit *m_passwordField = nullptr;
    QLabel *m_logoPreview = nullptr;
    QPushButton *m_logoPicker = nullptr;
    QPushButton *m_logoRemove = nullptr;
    QLabel *m_logoNote = nullptr;
    PrimaryToolActionButton *m_generateButton = nullptr;
    QVBoxLayout *m_resultLayout = nullptr;
    QPointer<ProcessingResultCard> m_resultCard;
    ToolScreenError m_error {this, QStringLiteral("qr-error"), [this] { m_state.setError(std::nullopt); }};
};
