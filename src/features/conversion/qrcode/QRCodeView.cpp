/*
 * Builds the code tool screen and keeps its widgets in step with one shared QRCodeToolState. Edits
 * go from a widget into the state, whose `changed` signal runs refresh(), and refresh() copies the
 * state back into the widgets, so handlers here don't update widgets themselves. Images for the
 * logo or for reading are loaded through BackgroundCall in two parts: a first function that
 * captures plain values, and a second that stores the outcome in the state. Loads are bracketed by
 * beginInputLoad() and endInputLoad(), and each begin needs its end or the screen stays busy. The
 * widgets must all exist before the first refresh(), which uses them without checking for null.
 */
#include "features/conversion/qrcode/QRCodeView.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "features/conversion/qrcode/BarcodeGeneratorCard.h"
#include "features/conversion/qrcode/CodeScannerCard.h"
#include "features/conversion/qrcode/QRCodeCameraScannerSheet.h"
#include "features/conversion/qrcode/QRCodeService.h"
#include "platform/image/JpegIntegrity.h"
#include "platform/threading/BackgroundCall.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/PhotoPickerDialog.h"
#include "platform/ui/SystemSymbols.h"
#include "platform/ui/WidgetSwap.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/PlatformTexts.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingResultCard.h"
#include "shared/components/SegmentedChoice.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolSurfaceCard.h"
#include "shared/components/ToolWaitHost.h"

namespace {

QColor cardTint()
{
    return AppTheme::accent(ToolCategory::conversion);
}

// The font comes in by value, so the change stays in this copy and the caller's font keeps its
// weight.
QFont withWeight(QFont font, QFont::Weight weight)
{
    font.setWeight(weight);
    return font;
}

QString segmentStyle(const QColor &accent)
{
    return QStringLiteral("QPushButton { padding: 6px 12px; border: 1px solid %1; background: %2; }"
                          "QPushButton:checked { background: %3; color: white; }")
        .arg(AppTheme::rgba(accent, 120), AppTheme::rgba(accent, 20), accent.name());
}

// The logo as it is loaded: turned upright, at most `maximum` pixels on its longer side.
std::optional<QImage> readLogo(const QString &path, int maximum)
{
    // Auto-transform has to be set before read(), because that is when the orientation stored in
    // the photo is applied. The size check below then sees the upright width and height.
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    // Only larger images are scaled, so a small logo is never blown up. With a maximum of 1000, a
    // 4000 x 3000 photo becomes 1000 x 750, while an 800 x 600 one stays as it is.
    if (std::max(image.width(), image.height()) > maximum)
        image = image.scaled(maximum, maximum, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

// A read's outcome: nothing when the image is unreadable, cut off or damaged.
std::optional<QStringList> decodeImage(const QByteArray &bytes)
{
    // JPEG data gets a check of its own because a JPEG decoder can return a picture for a file
    // that is cut off, with the missing part filled in. A null test on the image alone would let
    // that through.
    if (JpegIntegrity::isJpeg(bytes) && !JpegIntegrity::decodesWhole(bytes))
        return std::nullopt;
    const QImage image = QImage::fromData(bytes);
    if (image.isNull())
        return std::nullopt;
    // An image without codes gives an empty list, not nullopt. Callers depend on the difference:
    // an empty list is reported as "none found", nullopt as an unreadable file.
    QStringList texts;
    for (const QString &found : QRCodeService::decode(image))
        texts.append(found);
    return texts;
}

// The 44-point preview: filled, clipped to a rounded square and outlined.
QPixmap logoPreview(const QImage &logo, qreal ratio)
{
    const int side = 44;
    // The pixmap is sized in device pixels, while the painter works in 44-point coordinates once
    // the ratio is set. At a ratio of 2 it holds 88 x 88 pixels, and the drawing code below needs
    // no change.
    QPixmap pixmap(QSize(side, side) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap has undefined contents, so it is cleared first; the corners outside the rounded
    // shape then stay transparent.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath shape;
    // The half-point inset centres the 1-point outline on a path from 0.5 to 43.5, so the stroke
    // covers 0 to 44 exactly and isn't cut at the edge.
    shape.addRoundedRect(QRectF(0.5, 0.5, side - 1, side - 1), 8, 8);
    painter.setClipPath(shape);
    // The logo is scaled until it covers the square, then centred, so the longer side overflows
    // and the clip removes it. A 200 x 100 logo becomes 88 x 44 and is drawn from x = (44 - 88) /
    // 2 = -22, losing 22 points on each side.
    const QSize filled = logo.size().scaled(QSize(side, side), Qt::KeepAspectRatioByExpanding);
    painter.drawImage(
        QRectF((side - filled.width()) / 2.0, (side - filled.height()) / 2.0, filled.width(), filled.height()), logo);
    // Clipping ends before the outline is drawn, since the clip runs along the middle of the
    // stroke and would remove its outer half.
    painter.setClipping(false);
    QColor outline = AppTheme::ink();
    outline.setAlphaF(0.12f);
    painter.setPen(QPen(outline, 1));
    painter.drawPath(shape);
    return pixmap;
}

} // namespace

QRCodeView::QRCodeView(CodeToolMode initialMode, ProcessingHistoryStore &history, QWidget *parent)
    : QRCodeView(initialMode, history, Clock::system(), parent)
{ }

// The history is passed on by address and stays owned by the caller. The clock is only handed to
// the scanner card; the shorter constructor supplies the system clock.
QRCodeView::QRCodeView(CodeToolMode initialMode, ProcessingHistoryStore &history, Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_state(initialMode, &history)
{
    setObjectName(QStringLiteral("qr-code-view"));
    setWindowTitle(AppLocalization::string("tool.qr-code.title"));
    const auto [content, column] = ToolScreenCanvas::content(this, {20, 20, 20, 120}, 20);
    // showHero() adds to m_column and takes its parent widget from it, so the column must be
    // stored first. As the column is still empty here, the hero ends up at the top.
    m_column = column;
    showHero();

    auto *modeRow = new QWidget(content);
    modeRow->setObjectName(QStringLiteral("code-mode-picker"));
    modeRow->setAccessibleName(AppLocalization::string("qr.mode-picker"));
    auto *modeLayout = new QHBoxLayout(modeRow);
    modeLayout->setContentsMargins(0, 0, 0, 0);
    modeLayout->setSpacing(0);
    m_modes = new QButtonGroup(this);
    m_modes->setExclusive(true);
    for (const CodeToolMode mode : CodeToolModes::allCases) {
        auto *segment = new QPushButton(CodeToolModes::title(mode), modeRow);
        segment->setCheckable(true);
        segment->setChecked(mode == initialMode);
        segment->setObjectName(QStringLiteral("code-mode-") + CodeToolModes::rawValue(mode));
        segment->setStyleSheet(segmentStyle(AppTheme::teal()));
        // The enum's number serves as the button id. The handler below casts the id back to a
        // mode, and refresh() finds the button to check by the same number.
        m_modes->addButton(segment, int(mode));
        modeLayout->addWidget(segment, 1);
    }
    onSegmentChosen(m_modes, this, [this](int id) { m_state.setMode(CodeToolMode(id)); });
    column->addWidget(modeRow);

    m_generatorCard = buildGeneratorCard(content);
    column->addWidget(m_generatorCard);
    auto *barcodeSurface = new ToolSurfaceCard(cardTint(), content);
    barcodeSurface->setObjectName(QStringLiteral("barcode-card"));
    // The barcode and scanner cards work on the same m_state as this view, so a change made in
    // either of them also runs refresh() here.
    m_barcodeGenerator = new BarcodeGeneratorCard(m_state, barcodeSurface);
    barcodeSurface->contentLayout()->addWidget(m_barcodeGenerator);
    m_barcodeCard = barcodeSurface;
    column->addWidget(m_barcodeCard);
    auto *scannerSurface = new ToolSurfaceCard(cardTint(), content);
    scannerSurface->setObjectName(QStringLiteral("qr-scanner-surface"));
    // The scanner card gets its two choosers as callbacks, because the dialogs, the file reading
    // and the decoding are handled by this view.
    m_scannerCard = new CodeScannerCard(
        m_state, [this] { chooseScanPhoto(); }, [this] { chooseImportFile(); }, clock, scannerSurface);
    scannerSurface->contentLayout()->addWidget(m_scannerCard);
    column->addWidget(scannerSurface);
    column->addStretch(1);

    m_waitHost = ToolScreenCanvas::fillWaiting(this, ToolScreenCanvas::scrollArea(content));
    // Connected only once everything is built, since a `changed` during construction would run
    // refresh() on widgets that don't exist yet. The direct call that follows brings the widgets
    // to the state's starting values.
    connect(&m_state, &QRCodeToolState::changed, this, &QRCodeView::refresh);
    refresh();
}

void QRCodeView::showHero()
{
    // refresh() calls this after every state change, so the hero is rebuilt only when the mode's
    // symbol differs from the one shown. The first call adds it to the column; later ones replace
    // the old hero.
    const QString symbol = CodeToolModes::heroSymbol(m_state.mode());
    if (m_hero && symbol == m_heroSymbol)
        return;
    m_heroSymbol = symbol;
    auto *hero = new ToolScreenHero(AppLocalization::string("tool.qr-code.title"),
        AppLocalization::string("tool.qr-code.subtitle"), symbol, ToolCategory::conversion, std::nullopt,
        m_column->parentWidget());
    hero->setObjectName(QStringLiteral("qr-code-hero"));
    hero->leaveOutArtwork();
    if (m_hero) {
        WidgetSwap::replace(*m_column, m_hero, hero);
    } else {
        m_column->addWidget(hero);
    }
    m_hero = hero;
}

// Creates the card's inputs without their current values: the checked palette, the texts, the hint
// and which sections show are all filled in by refresh(). Pointers to the widgets that refresh()
// needs are kept as members.
QWidget *QRCodeView::buildGeneratorCard(QWidget *parent)
{
    auto *card = new ToolSurfaceCard(cardTint(), parent);
    card->setObjectName(QStringLiteral("qr-generator-card"));
    QVBoxLayout *layout = card->contentLayout();
    layout->setSpacing(14);
    layout->addWidget(symbolLabel(QStringLiteral("qrcode"), AppLocalization::string("qr.generator.title"),
        ComponentFont::headline(), cardTint(), card));

    auto *typeRow = new QHBoxLayout;
    typeRow->addWidget(
        plainTextLabel(AppLocalization::string("qr.type"), ComponentFont::sized(13), AppTheme::ink(), card), 1);
    m_typePicker = new QComboBox(card);
    m_typePicker->setObjectName(QStringLiteral("qr-type"));
    m_typePicker->setAccessibleName(AppLocalization::string("qr.type"));
    for (const QRCodeContentType type : QRCodeContentTypes::allCases)
        m_typePicker->addItem(QRCodeContentTypes::title(type), int(type));
    // Connected after the items are added, because the first item added to an empty combo box
    // becomes current and emits this signal, which would overwrite the state's type.
    connect(m_typePicker, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The index is -1 when nothing is selected. Its item data would then convert to 0 and be
        // taken for the type with that number.
        if (index >= 0)
            m_state.setType(QRCodeContentType(m_typePicker->itemData(index).toInt()));
    });
    typeRow->addWidget(m_typePicker);
    layout->addLayout(typeRow);

    auto *paletteRow = new QWidget(card);
    paletteRow->setObjectName(QStringLiteral("qr-palette"));
    paletteRow->setAccessibleName(AppLocalization::string("qr.colour"));
    auto *paletteLayout = new QHBoxLayout(paletteRow);
    paletteLayout->setContentsMargins(0, 0, 0, 0);
    paletteLayout->setSpacing(0);
    paletteLayout->addWidget(
        plainTextLabel(AppLocalization::string("qr.colour"), ComponentFont::sized(13), AppTheme::ink(), paletteRow));
    paletteLayout->addSpacing(12);
    m_palettes = new QButtonGroup(this);
    m_palettes->setExclusive(true);
    for (const QRCodePalette palette : QRCodePalettes::allCases) {
        auto *segment = new QPushButton(QRCodePalettes::label(palette), paletteRow);
        segment->setCheckable(true);
        segment->setObjectName(QStringLiteral("qr-palette-") + QRCodePalettes::rawValue(palette));
        segment->setStyleSheet(segmentStyle(AppTheme::teal()));
        m_palettes->addButton(segment, int(palette));
        paletteLayout->addWidget(segment, 1);
    }
    onSegmentChosen(m_palettes, this, [this](int id) { m_state.setPalette(QRCodePalette(id)); });
    layout->addWidget(paletteRow);
    layout->addWidget(plainTextLabel(
        AppLocalization::string("qr.contrast-note"), ComponentFont::footnote(), AppTheme::mutedInk(), card));
    layout->addWidget(buildLogoSection(card));

    m_wifiSection = new QWidget(card);
    auto *wifi = ToolScreenCanvas::section(m_wifiSection, 10);
    m_ssidField = new QLineEdit(m_wifiSection);
    m_ssidField->setObjectName(QStringLiteral("qr-wifi-ssid"));
    m_ssidField->setPlaceholderText(AppLocalization::string("qr.wifi.name"));
    m_ssidField->setAccessibleName(m_ssidField->placeholderText());
    // Every keystroke goes into the state and comes back through refresh(), which leaves a field
    // alone when its text already matches.
    connect(m_ssidField, &QLineEdit::textChanged, this, [this](const QString &value) { m_state.setWifiSSID(value); });
    wifi->addWidget(m_ssidField);
    m_passwordField = new QLineEdit(m_wifiSection);
    m_passwordField->setObjectName(QStringLiteral("qr-wifi-password"));
    // Only the display is masked; textChanged still delivers the real text to the state.
    m_passwordField->setEchoMode(QLineEdit::Password);
    m_passwordField->setPlaceholderText(AppLocalization::string("qr.wifi.password"));
    m_passwordField->setAccessibleName(m_passwordField->placeholderText());
    connect(m_passwordField, &QLineEdit::textChanged, this,
        [this](const QString &value) { m_state.setWifiPassword(value); });
    wifi->addWidget(m_passwordField);
    auto *wifiNote = plainTextLabel(
        AppLocalization::string("qr.wifi.note"), ComponentFont::footnote(), AppTheme::mutedInk(), m_wifiSection);
    wifiNote->setObjectName(QStringLiteral("qr-wifi-note"));
    wifi->addWidget(wifiNote);
    layout->addWidget(m_wifiSection);

    m_editorSection = new QWidget(card);
    auto *editor = ToolScreenCanvas::section(m_editorSection, 8);
    m_editor = new QPlainTextEdit(m_editorSection);
    m_editor->setObjectName(QStringLiteral("qr-content"));
    m_editor->setAccessibleName(AppLocalization::string("qr.content"));
    m_editor->setMinimumHeight(92);
    // Tab moves on to the next control instead of putting a tab character into the encoded
    // content.
    m_editor->setTabChangesFocus(true);
    m_editor->setStyleSheet(QStringLiteral("QPlainTextEdit { background: white; border: 1px solid %1; "
                                           "border-radius: 14px; padding: 8px; }")
                                .arg(AppTheme::rgba(AppTheme::ink(), 30)));
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] { m_state.setContent(m_editor->toPlainText()); });
    editor->addWidget(m_editor);
    m_hint = plainTextLabel(QString(), ComponentFont::footnote(), AppTheme::mutedInk(), m_editorSection);
    m_hint->setObjectName(QStringLiteral("qr-hint"));
    editor->addWidget(m_hint);
    layout->addWidget(m_editorSection);

    m_generateButton = new PrimaryToolActionButton(
        AppLocalization::string("qr.generator.title"), QStringLiteral("qrcode"), AppTheme::teal(),
        [this] { generate(); }, card);
    m_generateButton->setObjectName(QStringLiteral("qr-generate"));
    layout->addWidget(m_generateButton);

    // Stays empty until showResult() puts a result card in it, which keeps the result below the
    // generate button.
    m_resultLayout = new QVBoxLayout;
    m_resultLayout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_resultLayout);
    return card;
}

QWidget *QRCodeView::buildLogoSection(QWidget *parent)
{
    auto *section = new QFrame(parent);
    // The style sheet below selects by this name, so the border and background apply to the frame
    // alone and not to the labels and buttons inside it. Renaming one without the other drops the
    // style.
    section->setObjectName(QStringLiteral("qr-logo-section"));
    section->setStyleSheet(QStringLiteral("#qr-logo-section { background: rgba(255, 255, 255, 153); "
                                          "border: 1px solid %1; border-radius: 10px; }")
                               .arg(AppTheme::rgba(AppTheme::ink(), 20)));
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);

    auto *header = new QHBoxLayout;
    header->addWidget(symbolLabel(QStringLiteral("photo"), AppLocalization::string("qr.logo.title"),
                          withWeight(ComponentFont::subheadline(), QFont::Medium), AppTheme::ink(), section),
        1);
    m_logoRemove = new QPushButton(AppLocalization::string("qr.logo.remove"), section);
    m_logoRemove->setObjectName(QStringLiteral("qr-logo-remove"));
    m_logoRemove->setFont(ComponentFont::footnote());
    m_logoRemove->setFlat(true);
    m_logoRemove->setStyleSheet(QStringLiteral("QPushButton { color: #d70015; border: none; }"));
    connect(m_logoRemove, &QPushButton::clicked, this, &QRCodeView::removeLogo);
    header->addWidget(m_logoRemove);
    layout->addLayout(header);

    auto *pickerRow = new QHBoxLayout;
    pickerRow->setSpacing(12);
    m_logoPreview = new QLabel(section);
    m_logoPreview->setObjectName(QStringLiteral("qr-logo-preview"));
    m_logoPreview->setFixedSize(44, 44);
    pickerRow->addWidget(m_logoPreview);
    // Created without a caption: refresh() sets it to the "add" or "change" text, depending on
    // whether a logo image is held.
    m_logoPicker = new QPushButton(section);
    m_logoPicker->setObjectName(QStringLiteral("qr-logo-pick"));
    m_logoPicker->setFont(withWeight(ComponentFont::footnote(), QFont::Medium));
    m_logoPicker->setIcon(
        QIcon(SystemSymbols::tinted(QStringLiteral("photo.badge.plus"), 16, AppTheme::teal(), devicePixelRatioF())));
    m_logoPicker->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_logoPicker->setStyleSheet(
        QStringLiteral("QPushButton { padding: 8px; border: 1px solid %1; border-radius: 8px; "
                       "background: %2; color: %3; }")
            .arg(AppTheme::rgba(AppTheme::teal(), 90), AppTheme::rgba(AppTheme::teal(), 24), AppTheme::teal().name()));
    connect(m_logoPicker, &QPushButton::clicked, this, &QRCodeView::chooseLogo);
    pickerRow->addWidget(m_logoPicker, 1);
    layout->addLayout(pickerRow);

    m_logoNote = plainTextLabel(
        AppLocalization::string("qr.logo.note"), ComponentFont::sized(10.5), AppTheme::mutedInk(), section);
    m_logoNote->setObjectName(QStringLiteral("qr-logo-note"));
    layout->addWidget(m_logoNote);
    return section;
}

// Null while no result is shown. showResult() replaces the card when the result path changes, so
// callers shouldn't hold on to the pointer.
ProcessingResultCard *QRCodeView::resultCard() const
{
    return m_resultCard;
}

ProcessingErrorView *QRCodeView::errorView() const
{
    return m_error.view();
}

QString QRCodeView::inputHint() const
{
    // A type without a hint has an empty key, which gives an empty label instead of a lookup for a
    // text that doesn't exist.
    const QString key = QRCodeContentTypes::hintKey(m_state.type());
    return key.isEmpty() ? QString() : AppLocalization::string(key);
}

QString QRCodeView::encodedContent() const
{
    return m_state.encodedContent();
}

// Shared by the generate button and the result card's action. Nothing is returned here: the result
// or the error arrives through the state and is shown by refresh().
void QRCodeView::generate()
{
    m_state.generateQRCode();
}

void QRCodeView::pickOnePhoto(const std::function<void(const QString &)> &picked)
{
    // No new photo can be picked while a load or a generation is under way.
    if (m_state.isBusy())
        return;
    PhotoPickerDialog::Request request;
    request.texts
        = PlatformTexts::photoPicker(QStringLiteral("photo-picker.choose"), QStringLiteral("photo-picker.cancel"));
    // The callback is captured by copy, so it remains valid even if the dialog answers after this
    // method has returned and the caller's function object is gone. It isn't called for an empty
    // selection.
    PhotoPickerDialog::pick(this, request, [picked](const QStringList &paths) {
        if (!paths.isEmpty())
            picked(paths.constFirst());
    });
}

void QRCodeView::chooseLogo()
{
    pickOnePhoto([this](const QString &path) {
        m_state.setLogoSelection(path);
        loadLogo(path);
    });
}

void QRCodeView::loadLogo(const std::optional<QString> &path)
{
    // The count is raised before the path is checked, so both ways out must lower it again: the
    // early return below and the outcome handler.
    m_state.beginInputLoad();
    if (!path) {
        m_state.endInputLoad();
        return;
    }
    // The reading function captures a copy of the path and not `this`, so it touches neither the
    // widgets nor the state. Those are left to the outcome handler.
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(), [path = *path] { return readLogo(path, maximumLogoPixels); },
        [this](const ProcessingOutcome<std::optional<QImage>> &outcome) {
            // A failed call and an unreadable image both end up as nullopt here, and the load is
            // ended in either case.
            const std::optional<QImage> logo = outcome.valueOr(std::nullopt);
            if (logo)
                m_state.setLogoImage(logo);
            m_state.endInputLoad();
        });
}

void QRCodeView::removeLogo()
{
    // Image and selection are separate values in the state, so both are cleared. Without the
    // image, refresh() hides the preview, the remove button and the note.
    m_state.setLogoImage(std::nullopt);
    m_state.setLogoSelection(std::nullopt);
}

QRCodeCameraScannerSheet *QRCodeView::cameraSheet() const
{
    return m_cameraSheet;
}

void QRCodeView::chooseScanPhoto()
{
    pickOnePhoto([this](const QString &path) { decodePhoto(path); });
}

void QRCodeView::decodePhoto(const QString &path)
{
    // Choosing the photo that is already selected doesn't start a second read.
    if (m_state.scanSelection() == path)
        return;
    m_state.setScanSelection(path);
    // The load counts until the read it starts has begun, so a photo read counts twice.
    m_state.beginInputLoad();
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(), [path] { return readImportFile(path); },
        [this, path](const ProcessingOutcome<std::optional<QByteArray>> &outcome) {
            // A file that can't be read, is over the limit or is empty stops here and leaves the
            // decoded list alone. The file name is passed on so that a failure message can name
            // it.
            const std::optional<QByteArray> bytes = outcome.valueOr(std::nullopt);
            if (bytes && !bytes->isEmpty())
                decodeData(*bytes, QFileInfo(path).fileName());
            // For a photo with bytes the count goes 1, 2, 1, 0: decodeData() has already added its
            // own load when this one ends. Ending first would let the count touch 0 and the screen
            // look idle between the two steps.
            m_state.endInputLoad();
        });
}

std::optional<QByteArray> QRCodeView::readImportFile(const QString &path)
{
    QFile file(path);
    // The size is checked before reading, so an oversized file isn't loaded into memory. A file of
    // exactly the maximum size is accepted.
    if (!file.open(QIODevice::ReadOnly) || file.size() > maximumImportBytes)
        return std::nullopt;
    // A file that grows while it is read is cut off at the limit and refused as well.
    QByteArray bytes = file.read(maximumImportBytes + 1);
    // After a read error the bytes may be only part of the file, so they are dropped. An empty
    // file is no error and comes back as an empty array, which importFile() then reports as
    // unreadable.
    if (bytes.size() > maximumImportBytes || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

void QRCodeView::chooseImportFile()
{
    if (m_state.isBusy())
        return;
    // Set while the file dialog is open. Both callbacks, chosen and cancelled, must clear it
    // again.
    m_state.setImportingQRFile(true);
    FileDialogs::FilesRequest request;
    request.title = AppLocalization::string("qr.import.title");
    // Each ending is listed in lower and upper case, since name filters can be case-sensitive.
    request.nameFilter = QStringLiteral("Images (*.png *.jpg *.jpeg *.heic *.heif *.webp *.tif *.tiff *.bmp *.gif "
                                        "*.PNG *.JPG *.JPEG *.HEIC *.HEIF *.WEBP *.TIF *.TIFF *.BMP *.GIF)");
    request.objectName = QStringLiteral("qr-file-importer");
    FileDialogs::chooseFile(
        this, request,
        [this](const QString &path) {
            m_state.setImportingQRFile(false);
            importFile(path);
        },
        [this] { m_state.setImportingQRFile(false); });
}

void QRCodeView::importFile(const QString &path)
{
    m_state.beginInputLoad();
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [path] {
            const std::optional<QByteArray> bytes = readImportFile(path);
            // Throwing leaves the outcome without a value, which keeps a file that can't be opened
            // apart from one that opens but holds no whole image.
            if (!bytes)
                throw ProcessingError::unreadableFile(path);
            return decodeImage(*bytes);
        },
        // A file that could not be read changes nothing.
        [this, path](const ProcessingOutcome<std::optional<QStringList>> &outcome) {
            if (outcome.hasValue()) {
                // There are two layers here: the outcome has a value because the file was read,
                // and the optional inside is empty when the bytes were no whole image. Only that
                // second case is shown as unreadable.
                const std::optional<QStringList> &texts = outcome.value();
                if (texts)
                    m_state.setDecoded(*texts,
                        texts->isEmpty() ? AppLocalization::string("qr.none-found")
                                         : QRCodeToolState::detectedCountMessage(texts->size()));
                else
                    m_state.setUnreadable(QFileInfo(path).fileName());
            }
            m_state.endInputLoad();
        });
}

void QRCodeView::decodeData(const QByteArray &bytes, const QString &fileName)
{
    // Raised before this method returns, which decodePhoto() relies on to keep the screen busy
    // across its two steps.
    m_state.beginInputLoad();
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(), [bytes] { return decodeImage(bytes); },
        [this, fileName](const ProcessingOutcome<std::optional<QStringList>> &outcome) {
            // Unlike in importFile(), a failed call and a damaged image are treated alike, and
            // both are reported under the file name.
            const std::optional<QStringList> texts = outcome.valueOr(std::nullopt);
            if (texts)
                m_state.setDecoded(*texts,
                    texts->isEmpty() ? AppLocalization::string("qr.none-found")
                                     : QRCodeToolState::detectedCountMessage(texts->size()));
            else
                m_state.setUnreadable(fileName);
            m_state.endInputLoad();
        });
}

void QRCodeView::showResult()
{
    // Nothing to do when the path is unchanged and its card exists, or when there is neither path
    // nor card. Without this test every refresh() would rebuild the card.
    if (m_shownResult == m_state.resultURL() && (m_resultCard || !m_shownResult))
        return;
    m_shownResult = m_state.resultURL();
    // The card's own action calls generate(), so a refresh may run while the card is still
    // handling a click. Deletion is therefore deferred, and the card is hidden at once so that the
    // old and new results never show together.
    if (m_resultCard) {
        m_resultCard->hide();
        m_resultCard->deleteLater();
        m_resultCard = nullptr;
    }
    if (!m_shownResult)
        return;
    m_resultCard = new ProcessingResultCard(
        {*m_shownResult}, AppLocalization::string("qr.result-title"), std::nullopt, [this] { generate(); }, {},
        m_generatorCard);
    m_resultCard->setObjectName(QStringLiteral("qr-result"));
    m_resultLayout->addWidget(m_resultCard);
    m_resultCard->show();
}

void QRCodeView::showError()
{
    m_error.follow(m_state.error());
}

// Copies the state into the widgets and must not write back while doing so. Setting an input
// clears the result made from it, so an echo from a widget could wipe a result that has just
// arrived.
void QRCodeView::refresh()
{
    showHero();
    // The group is exclusive, so checking this segment unchecks the previous one. A null button,
    // for a number without a segment, is skipped.
    if (QAbstractButton *segment = m_modes->button(int(m_state.mode())); segment && !segment->isChecked())
        segment->setChecked(true);
    // Only the two generator cards take turns; the scanner card is left visible in both modes.
    m_generatorCard->setVisible(m_state.mode() == CodeToolMode::qrCode);
    m_barcodeCard->setVisible(m_state.mode() == CodeToolMode::barcode);

    {
        // setCurrentIndex() would otherwise emit currentIndexChanged and send the type back to the
        // state as if the user had chosen it.
        const QSignalBlocker blocker(m_typePicker);
        m_typePicker->setCurrentIndex(m_typePicker->findData(int(m_state.type())));
    }
    if (QAbstractButton *segment = m_palettes->button(int(m_state.palette())); segment && !segment->isChecked())
        segment->setChecked(true);
    const bool wifi = m_state.type() == QRCodeContentType::wifi;
    // The Wi-Fi fields and the text editor exclude each other: the Wi-Fi type takes its name and
    // password from the fields, the other types use the editor.
    m_wifiSection->setVisible(wifi);
    m_editorSection->setVisible(!wifi);
    // The text is replaced only when it differs. setPlainText() resets the cursor and the undo
    // history, so doing it after each keystroke would make typing impossible.
    if (m_editor->toPlainText() != m_state.content()) {
        const QSignalBlocker blocker(m_editor);
        m_editor->setPlainText(m_state.content());
    }
    if (m_ssidField->text() != m_state.wifiSSID()) {
        const QSignalBlocker blocker(m_ssidField);
        m_ssidField->setText(m_state.wifiSSID());
    }
    if (m_passwordField->text() != m_state.wifiPassword()) {
        const QSignalBlocker blocker(m_passwordField);
        m_passwordField->setText(m_state.wifiPassword());
    }
    m_hint->setText(inputHint());

    const bool hasLogo = m_state.logoImage().has_value();
    m_logoRemove->setVisible(hasLogo);
    m_logoPreview->setVisible(hasLogo);
    m_logoNote->setVisible(hasLogo);
    m_logoPreview->setPixmap(hasLogo ? logoPreview(*m_state.logoImage(), devicePixelRatioF()) : QPixmap());
    m_logoPicker->setText(hasLogo ? AppLocalization::string("qr.logo.change") : AppLocalization::string("qr.logo.add"));

    showResult();
    showError();
    // The state's flag decides whether the sheet is open. Setting it opens one sheet, and clearing
    // it closes that sheet; when the user closes the sheet, `finished` clears the flag, so the two
    // agree again.
    if (m_state.showingCameraScanner() && !m_cameraSheet) {
        m_cameraSheet
            = new QRCodeCameraScannerSheet([this](const QString &scanned) { m_state.receiveScan(scanned); }, this);
        m_cameraSheet->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_cameraSheet, &QDialog::finished, this, [this] { m_state.setShowingCameraScanner(false); });
        // open() returns at once, unlike exec(), so the rest of this refresh still runs while the
        // sheet is showing.
        m_cameraSheet->open();
    } else if (!m_state.showingCameraScanner() && m_cameraSheet) {
        m_cameraSheet->close();
    }
    m_waitHost->toolWaiting(m_state.isBusy());
    // Emitted last, so that listeners find the widgets already matching the state.
    Q_EMIT stateChanged();
}

#include "moc_QRCodeView.cpp"
