/*
 * Lays out the stamping screen and keeps it in step with PDFSignatureWatermarkState. Controls
 * write to the state through its setters, the state emits changed, and refresh then copies the
 * state back into the widgets. Because that copying touches the same controls the user operates,
 * signals are blocked or values compared; otherwise a redraw could count as an edit and clear the
 * result. Button ids in the two groups are the enum values, which links them to the state in both
 * directions. The export button and the result card's callback both start processAsync.
 */
#include "features/documents/pdfsignature/PDFSignatureWatermarkView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

#include "core/localization/AppLocalization.h"
#include "features/documents/pdfsignature/ColorDot.h"
#include "core/services/files/MacFileImportInbox.h"
#include "core/services/files/ToolInputHandoff.h"
#include "features/documents/pdfsignature/PDFSignatureWatermarkRegistration.h"
#include "platform/format/PercentText.h"
#include "shared/pdf/PDFQuickChoiceButton.h"
#include "features/documents/pdfsignature/PDFSignaturePosition.h"
#include "features/documents/pdfsignature/PDFWatermarkLivePreview.h"
#include "features/documents/pdfsignature/SignaturePad.h"
#include "platform/settings/Settings.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/PhotoPickerDialog.h"
#include "shared/AppTheme.h"
#include "shared/components/AccessibleSlider.h"
#include "shared/components/AccessibleClick.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/DocumentImportActionButton.h"
#include "shared/components/ImportFromRecentButton.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/PlatformTexts.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingResultCard.h"
#include "shared/components/RecentFilesImportSheet.h"
#include "shared/components/SegmentedChoice.h"
#include "shared/components/ToolArtworkResolver.h"
#include "shared/components/ToolButtonStyle.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolSurfaceCard.h"
#include "shared/components/ToolWaitHost.h"

namespace {

// Sliders hold whole numbers only, so a value range is spread over 1000 steps: for 0.05 to 0.14,
// step 500 stands for 0.095.
constexpr int sliderSteps = 1000;

// "9%" for 0.09: the value times 100, cut to a whole number.
QString percent(double value)
{
    return PercentText::withSign(QString::number(int(value * 100)), AppLocalization::selectedLocale());
}

QString chipStyle()
{
    // The unchecked chip carries a transparent border of the same width, so checking it changes
    // colours without resizing it for the border. %3 serves both the checked text and its border.
    return QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid transparent; border-radius: 11px;"
                          " padding: 4px 10px; }"
                          "QPushButton:checked { color: %3; background: %4; border-color: %3; }")
        .arg(AppTheme::mutedInk().name(), AppTheme::rgba(AppTheme::mutedInk(), 20), AppTheme::controlBlue().name(),
            AppTheme::rgba(AppTheme::controlBlue(), 38));
}

QSlider *slider(const QString &name, QWidget *parent)
{
    auto *control = new QSlider(Qt::Horizontal, parent);
    control->setObjectName(name);
    control->setRange(0, sliderSteps);
    return control;
}

} // namespace

// A null inbox means the shared one. An empty output folder is passed on to the state, which then
// uses the live export service.
PDFSignatureWatermarkView::PDFSignatureWatermarkView(
    ProcessingHistoryStore &history, QWidget *parent, MacFileImportInbox *inbox, const QString &outputFolder)
    : QWidget(parent)
    , m_history(history)
    , m_state(new PDFSignatureWatermarkState(history, outputFolder, this))
    , m_error(this, QStringLiteral("pdf-stamp-error"), [this] { m_state->dismissError(); })
{
    setObjectName(QString::fromLatin1(PDFSignatureWatermarkRegistration::id));
    const auto [content, column] = ToolScreenCanvas::content(this, {20, 20, 20, 120}, 18);
    column->addWidget(
        new ToolScreenHero(QStringLiteral("pdf-stamp.hero-title"), QStringLiteral("pdf-stamp.hero-subtitle"),
            QStringLiteral("signature"), ToolCategory::documents, ToolArtworkResolver::artworkOf(toolID()), content));
    m_importButton = new DocumentImportActionButton(
        QStringLiteral("pdf-compression.select-pdf"), QStringLiteral("doc.badge.plus"), [this] { pickPDF(); }, content);
    m_importButton->setObjectName(QStringLiteral("pdf-stamp-select"));
    column->addWidget(m_importButton);
    auto *recent = new ImportFromRecentButton(DocumentImportActionButton::blue(), content);
    recent->setObjectName(QStringLiteral("pdf-stamp-recent"));
    connect(recent, &QPushButton::clicked, this, &PDFSignatureWatermarkView::openRecentImport);
    column->addWidget(recent);

    // The editing group, while a PDF is chosen.
    m_group = new QWidget(content);
    m_group->setObjectName(QStringLiteral("pdf-stamp-editing"));
    auto *group = new QVBoxLayout(m_group);
    group->setContentsMargins(0, 0, 0, 0);
    group->setSpacing(18);
    m_fileName = plainTextLabel(QString(), ComponentFont::footnote(), AppTheme::mutedInk(), m_group);
    m_fileName->setObjectName(QStringLiteral("pdf-stamp-file-name"));
    group->addWidget(m_fileName);
    m_preview = new PDFWatermarkLivePreview(*m_state, m_group);
    group->addWidget(m_preview);

    m_text = new QLineEdit(m_group);
    m_text->setObjectName(QStringLiteral("pdf-stamp-text"));
    m_text->setPlaceholderText(AppLocalization::string("pdf-stamp.text-placeholder"));
    m_text->setAccessibleName(m_text->placeholderText());
    // Each keystroke goes to the state, which emits changed and brings refresh back here while the
    // user types. refresh finds the text already equal and leaves it alone, so the cursor keeps
    // its place.
    connect(m_text, &QLineEdit::textChanged, m_state, &PDFSignatureWatermarkState::setWatermark);
    group->addWidget(m_text);
    auto *presets = new QWidget;
    auto *presetRow = new QHBoxLayout(presets);
    presetRow->setContentsMargins(0, 0, 0, 0);
    presetRow->setSpacing(8);
    for (const QString &preset : m_state->watermarkPresets()) {
        auto *chip = new QPushButton(preset, presets);
        chip->setObjectName(QStringLiteral("pdf-stamp-preset-%1").arg(m_presets.size()));
        chip->setCheckable(true);
        AccessibleClick::route(chip);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setFont(ComponentFont::footnote());
        chip->setStyleSheet(chipStyle());
        // The preset is captured by value because the loop variable is a reference. Clicking a
        // checked chip first toggles it off, but choosePreset emits changed and refresh checks it
        // again, as the text still matches.
        connect(chip, &QPushButton::clicked, this, [this, preset] { m_state->choosePreset(preset); });
        presetRow->addWidget(chip);
        m_presets += chip;
    }
    presetRow->addStretch(1);
    group->addWidget(pdfQuickChoiceStrip(presets, m_group));
    m_options = buildOptions(m_group);
    group->addWidget(m_options);

    auto *sources = new QHBoxLayout;
    sources->setSpacing(10);
    m_draw = ToolButtonStyle::bordered(QStringLiteral("pdf-stamp-draw"),
        AppLocalization::string("pdf-stamp.add-signature"), DocumentImportActionButton::blue(), m_group,
        QStringLiteral("pencil.tip"));
    connect(m_draw, &QPushButton::clicked, this, &PDFSignatureWatermarkView::openPad);
    sources->addWidget(m_draw);
    auto *picture = ToolButtonStyle::bordered(QStringLiteral("pdf-stamp-picture"),
        AppLocalization::string("pdf-stamp.pick-picture"), DocumentImportActionButton::blue(), m_group,
        QStringLiteral("photo.badge.plus"));
    connect(picture, &QPushButton::clicked, this, &PDFSignatureWatermarkView::pickPicture);
    sources->addWidget(picture);
    m_last = new QPushButton(AppLocalization::string("pdf-stamp.last-signature"), m_group);
    m_last->setObjectName(QStringLiteral("pdf-stamp-last-signature"));
    m_last->setFlat(true);
    m_last->setCursor(Qt::PointingHandCursor);
    m_last->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; }").arg(AppTheme::teal().name()));
    // The stored picture is read again at the click, so a signature saved since the last redraw is
    // the one applied.
    connect(m_last, &QPushButton::clicked, this, [this] { m_state->applyLastSignature(lastSignature()); });
    sources->addWidget(m_last);
    sources->addStretch(1);
    group->addLayout(sources);
    m_signatureCard = buildSignatureCard(m_group);
    group->addWidget(m_signatureCard);
    // processAsync refuses without an input or during a run, so a second click while one is going
    // starts nothing.
    m_exportButton = new PrimaryToolActionButton(
        QStringLiteral("pdf-stamp.export"), QStringLiteral("square.and.arrow.up"), AppTheme::teal(),
        [this] { m_state->processAsync(); }, m_group);
    m_exportButton->setObjectName(QStringLiteral("pdf-stamp-export"));
    group->addWidget(m_exportButton);
    column->addWidget(m_group);

    // Made once with no paths and reused: refresh fills in the path and shows or hides the card.
    m_resultCard = new ProcessingResultCard(
        {}, QStringLiteral("pdf-stamp.result-title"), std::nullopt, [this] { m_state->processAsync(); }, {}, content);
    m_resultCard->setObjectName(QStringLiteral("pdf-stamp-result"));
    column->addWidget(m_resultCard);
    column->addStretch(1);
    m_waitHost = ToolScreenCanvas::fillWaiting(this, ToolScreenCanvas::scrollArea(content));

    m_inbox = new MacFileImportInboxConsumer(
        toolID(), [this](const QStringList &paths) { m_state->deliverFiles(paths); },
        inbox ? *inbox : MacFileImportInbox::shared(), this);
    connect(m_state, &PDFSignatureWatermarkState::changed, this, &PDFSignatureWatermarkView::refresh);
    // processed comes after changed, so refresh has already passed the same error on without the
    // flag; this second call passes it with true.
    connect(m_state, &PDFSignatureWatermarkState::processed, this, [this] { m_error.follow(m_state->error(), true); });
    // Storing a last signature does not by itself touch the state, so no changed would come from
    // there; watching the settings lets refresh show or hide m_last.
    connect(&Settings::standard(), &Settings::valueChanged, this, [this](const QString &key) {
        if (key == SignaturePad::lastSignatureKey())
            refresh();
    });
    // Needs all the widgets above and gives them their first values from the state's defaults.
    refresh();
}

QWidget *PDFSignatureWatermarkView::buildOptions(QWidget *parent)
{
    // The card is returned so that refresh can hide it while the watermark text is blank, since
    // its settings concern the watermark alone.
    auto *card = new ToolSurfaceCard(DocumentImportActionButton::blue(), parent);
    card->setObjectName(QStringLiteral("pdf-stamp-options"));
    card->setContentPadding(14);
    QVBoxLayout *rows = card->contentLayout();
    rows->setSpacing(12);

    auto *positionRow = new QHBoxLayout;
    positionRow->addWidget(plainTextLabel(
        AppLocalization::string("pdf-stamp.position-label"), ComponentFont::subheadline(), AppTheme::ink(), card));
    positionRow->setSpacing(0);
    m_positions = new QButtonGroup(this);
    for (const PDFWatermarkPosition position : PDFWatermarkPositions::allCases) {
        auto *segment = new QPushButton(PDFWatermarkPositions::title(position), card);
        segment->setObjectName(QStringLiteral("pdf-stamp-position-%1").arg(int(position)));
        segment->setCheckable(true);
        segment->setStyleSheet(chipStyle());
        // refresh looks the segment up by this id, so it must stay the enum value.
        m_positions->addButton(segment, int(position));
        positionRow->addWidget(segment);
    }
    // A choice equal to the state's value is ignored. Without the test, checking a segment from
    // refresh could run the setter and clear a result that has just arrived.
    onSegmentChosen(m_positions, this, [this](int id) {
        if (PDFWatermarkPosition(id) != m_state->watermarkPosition())
            m_state->setWatermarkPosition(PDFWatermarkPosition(id));
    });
    positionRow->addStretch(1);
    rows->addLayout(positionRow);

    auto *colorRow = new QHBoxLayout;
    colorRow->setSpacing(8);
    colorRow->addWidget(plainTextLabel(
        AppLocalization::string("pdf-stamp.color-label"), ComponentFont::subheadline(), AppTheme::ink(), card));
    m_colors = new QButtonGroup(this);
    for (const PDFWatermarkColor color : PDFWatermarkColors::allCases) {
        auto *swatch = new QPushButton(QIcon(colorDot(PDFWatermarkColors::color(color), devicePixelRatioF())),
            PDFWatermarkColors::title(color), card);
        swatch->setObjectName(QStringLiteral("pdf-stamp-color-%1").arg(int(color)));
        swatch->setCheckable(true);
        swatch->setFont(ComponentFont::footnote());
        // Reuses the chip style with a smaller corner radius by replacing its literal 11px, so the
        // two must change together.
        swatch->setStyleSheet(chipStyle().replace(QStringLiteral("11px"), QStringLiteral("6px")));
        m_colors->addButton(swatch, int(color));
        colorRow->addWidget(swatch);
    }
    onSegmentChosen(m_colors, this, [this](int id) {
        // The tap sits inside the test so that it answers a real change only.
        if (PDFWatermarkColor(id) != m_state->watermarkColor()) {
            m_state->setWatermarkColor(PDFWatermarkColor(id));
            m_state->playLightTap();
        }
    });
    colorRow->addStretch(1);
    rows->addLayout(colorRow);

    // Builds one labelled slider. value is a reference to a member pointer, so the call fills
    // m_sizeLabel or m_opacityLabel, and set is the state's setter to run. The slot copies low,
    // high and set, because these parameters are gone by the time the slider moves. low and high
    // must equal the limits that refresh gives to place, or the handle would stand for a different
    // value from the one stored.
    const auto sliderRow = [&](const char *label, QSlider *control, QLabel *&value, double low, double high,
                               void (PDFSignatureWatermarkState::*set)(double)) {
        // A screen reader hears the percent the label beside the slider shows, not its step.
        AccessibleSlider::show(control, low, high, percent);
        auto *row = new QHBoxLayout;
        row->addWidget(
            plainTextLabel(AppLocalization::string(label), ComponentFont::subheadline(), AppTheme::ink(), card));
        row->addWidget(control, 1);
        control->setAccessibleName(AppLocalization::string(label));
        value = plainTextLabel(QString(), ComponentFont::footnote(), AppTheme::mutedInk(), card);
        value->setObjectName(control->objectName() + QStringLiteral("-value"));
        value->setWordWrap(false);
        // Helps the slider keep its width as the number changes, say from 9% to 10%.
        value->setMinimumWidth(36);
        row->addWidget(value);
        // Through std::invoke: GCC 12 under -fsanitize=undefined reads the object of a `->*` call
        // on a captured member only on the virtual-function path, and calls with a null one.
        connect(control, &QSlider::valueChanged, this,
            [this, low, high, set](int step) { std::invoke(set, m_state, low + (high - low) * step / sliderSteps); });
        rows->addLayout(row);
    };
    m_size = slider(QStringLiteral("pdf-stamp-size"), card);
    // This range lies inside the 0.03 to 0.16 that stampOptions clamps to, so a size set here is
    // used unchanged.
    sliderRow("pdf-stamp.size-label", m_size, m_sizeLabel, 0.05, 0.14, &PDFSignatureWatermarkState::setWatermarkSize);
    m_opacity = slider(QStringLiteral("pdf-stamp-opacity"), card);
    // Here too the range fits within the clamp, which is 0.05 to 0.8 for opacity.
    sliderRow("pdf-stamp.opacity-label", m_opacity, m_opacityLabel, 0.1, 0.6,
        &PDFSignatureWatermarkState::setWatermarkOpacity);
    m_everyPage = new QCheckBox(AppLocalization::string("pdf-stamp.every-page"), card);
    m_everyPage->setObjectName(QStringLiteral("pdf-stamp-every-page"));
    // refresh sets this box from the state; the values are equal then and the setter is not
    // called.
    connect(m_everyPage, &QCheckBox::toggled, this, [this](bool on) {
        if (on != m_state->repeatsOnEveryPage())
            m_state->setRepeatsOnEveryPage(on);
    });
    rows->addWidget(m_everyPage);
    return card;
}

QWidget *PDFSignatureWatermarkView::buildSignatureCard(QWidget *parent)
{
    auto *card = new ToolSurfaceCard(DocumentImportActionButton::blue(), parent);
    card->setObjectName(QStringLiteral("pdf-stamp-signature"));
    card->setContentPadding(14);
    QVBoxLayout *rows = card->contentLayout();
    rows->setSpacing(10);
    auto *summary = new QHBoxLayout;
    summary->setSpacing(10);
    m_signatureImage = new QLabel(card);
    // Fixed so that the row keeps its layout whatever shape the signature has.
    m_signatureImage->setFixedSize(120, 48);
    m_signatureImage->setAlignment(Qt::AlignCenter);
    m_signatureImage->setStyleSheet(QStringLiteral("QLabel { background: white; border-radius: 8px; }"));
    summary->addWidget(m_signatureImage);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(plainTextLabel(AppLocalization::string("pdf-stamp.signature-added"),
        ComponentFont::footnote(QFont::Medium), AppTheme::teal(), card));
    texts->addWidget(plainTextLabel(
        AppLocalization::string("pdf-stamp.signature-hint"), ComponentFont::sized(11), AppTheme::mutedInk(), card));
    summary->addLayout(texts, 1);
    auto *remove = ToolButtonStyle::symbolOnly(QStringLiteral("pdf-stamp-signature-delete"), QStringLiteral("trash"),
        AppLocalization::string(QStringLiteral("pdf-merge.remove")), AppTheme::mutedInk(), card);
    // Deleting empties the signature, after which refresh hides this card and gives the draw
    // button its first title again.
    connect(remove, &QPushButton::clicked, m_state, &PDFSignatureWatermarkState::deleteSignature);
    summary->addWidget(remove);
    rows->addLayout(summary);

    rows->addWidget(plainTextLabel(
        AppLocalization::string("pdf-stamp.quick-positions"), ComponentFont::sized(11), AppTheme::mutedInk(), card));
    auto *quick = new QWidget;
    auto *quickRow = new QHBoxLayout(quick);
    quickRow->setContentsMargins(0, 0, 0, 0);
    quickRow->setSpacing(6);
    for (const PDFSignaturePosition position : PDFSignaturePositions::allCases) {
        auto *button = ToolButtonStyle::bordered(QStringLiteral("pdf-stamp-quick-%1").arg(int(position)),
            PDFSignaturePositions::title(position), DocumentImportActionButton::blue(), quick);
        button->setFont(ComponentFont::footnote());
        // The placement is stored like a custom one, so refresh also shows the restore row after a
        // quick position. Bottom right, for instance, stores 0.8, 0.88 and 0.28.
        connect(button, &QPushButton::clicked, this, [this, position] {
            m_state->setSignaturePlacement(PDFSignaturePositions::placement(position));
            m_state->playLightTap();
        });
        quickRow->addWidget(button);
    }
    quickRow->addStretch(1);
    rows->addWidget(pdfQuickChoiceStrip(quick, card));

    m_customRow = new QWidget(card);
    m_customRow->setObjectName(QStringLiteral("pdf-stamp-custom-placement"));
    auto *custom = new QHBoxLayout(m_customRow);
    custom->setContentsMargins(0, 0, 0, 0);
    custom->addWidget(plainTextLabel(AppLocalization::string("pdf-stamp.custom-placement"), ComponentFont::sized(11),
        AppTheme::mutedInk(), m_customRow));
    custom->addStretch(1);
    auto *restore = new QPushButton(AppLocalization::string("pdf-stamp.restore-placement"), m_customRow);
    restore->setObjectName(QStringLiteral("pdf-stamp-restore-placement"));
    restore->setFlat(true);
    restore->setCursor(Qt::PointingHandCursor);
    restore->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border: none; }").arg(AppTheme::controlBlue().name()));
    // An empty placement is the state's default; setting it hides the row that holds this button
    // and leaves the position to the stamping.
    connect(restore, &QPushButton::clicked, this, [this] { m_state->setSignaturePlacement(std::nullopt); });
    custom->addWidget(restore);
    rows->addWidget(m_customRow);

    m_lastPageOnly = new QCheckBox(AppLocalization::string("pdf-stamp.last-page-only"), card);
    m_lastPageOnly->setObjectName(QStringLiteral("pdf-stamp-last-page-only"));
    connect(m_lastPageOnly, &QCheckBox::toggled, this, [this](bool on) {
        if (on != m_state->signatureOnLastPageOnly())
            m_state->setSignatureOnLastPageOnly(on);
    });
    rows->addWidget(m_lastPageOnly);
    return card;
}

void PDFSignatureWatermarkView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The handoff is taken before the inbox becomes active, so its file is imported ahead of later
    // deliveries. When both bring a file, the later successful import replaces the earlier input.
    if (const auto handed = ToolInputHandoff::shared().consumeInput(toolID()); handed && !handed->isEmpty())
        m_state->deliverFiles(*handed);
    m_inbox->setActive(true);
}

void PDFSignatureWatermarkView::hideEvent(QHideEvent *event)
{
    m_inbox->setActive(false);
    QWidget::hideEvent(event);
}

void PDFSignatureWatermarkView::pickPDF()
{
    FileDialogs::FilesRequest request;
    request.title = AppLocalization::string(QStringLiteral("pdf-compression.select-pdf"));
    request.nameFilter = FileDialogs::pdfNameFilter;
    request.objectName = QStringLiteral("pdf-stamp-file-dialog");
    // Cancelling clears the error and keeps the current PDF.
    FileDialogs::chooseFile(
        this, request, [this](const QString &path) { m_state->importPDF(path); },
        [this] { m_state->importerCancelled(); });
}

void PDFSignatureWatermarkView::openRecentImport()
{
    auto *sheet = new RecentFilesImportSheet(
        m_history, {QStringLiteral("pdf")}, false,
        [this](const QList<ProcessedItem> &items) {
            // Each successful import replaces the one before, so of several items the last that
            // can be copied stays as the input.
            for (const ProcessedItem &item : items)
                m_state->importPDF(item.filePath);
        },
        this);
    sheet->setObjectName(QStringLiteral("pdf-stamp-recent-sheet"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

void PDFSignatureWatermarkView::openPad()
{
    // A finished drawing arrives through setSignature, which keeps an existing placement and
    // clears the result. The pad deletes itself on closing, so the pointer is not kept.
    auto *pad = new SignaturePad(Settings::standard(), devicePixelRatioF(), this);
    pad->setAttribute(Qt::WA_DeleteOnClose);
    connect(pad, &SignaturePad::signatureFinished, m_state, &PDFSignatureWatermarkState::setSignature);
    pad->open();
}

void PDFSignatureWatermarkView::pickPicture()
{
    PhotoPickerDialog::Request request;
    request.texts
        = PlatformTexts::photoPicker(QStringLiteral("photo-picker.choose"), QStringLiteral("photo-picker.cancel"));
    // One picture makes one signature, so the first path is used and an empty choice is ignored.
    // loadStampPicture checks size and decoding.
    PhotoPickerDialog::pick(this, request, [this](const QStringList &paths) {
        if (!paths.isEmpty())
            m_state->loadStampPicture(paths.constFirst());
    });
}

QImage PDFSignatureWatermarkView::lastSignature() const
{
    // With nothing stored, or with bytes that do not decode as PNG, this yields a null image,
    // which makes refresh hide m_last and which applyLastSignature ignores.
    return QImage::fromData(Settings::standard().value(SignaturePad::lastSignatureKey()).toByteArray(), "PNG");
}

void PDFSignatureWatermarkView::refresh()
{
    // Runs on every changed signal and when the stored last signature changes, so each step must
    // cope with being repeated on an unchanged state.
    const bool hasInput = !m_state->inputPath().isEmpty();
    const bool hasSignature = !m_state->signature().isNull();
    m_importButton->setTitle(
        hasInput ? QStringLiteral("pdf-compression.replace-pdf") : QStringLiteral("pdf-compression.select-pdf"));
    m_group->setVisible(hasInput);
    m_fileName->setText(m_state->inputFileName());
    // setText emits textChanged, which would call setWatermark, clear the result and start another
    // refresh, so the signal is blocked. The comparison keeps the cursor where it is while the
    // user types.
    if (m_text->text() != m_state->watermark()) {
        const QSignalBlocker blocker(m_text);
        m_text->setText(m_state->watermark());
    }
    // The match is on the exact text: typing a preset by hand checks its chip, and one more
    // character unchecks it.
    for (QPushButton *chip : std::as_const(m_presets))
        chip->setChecked(chip->text() == m_state->watermark());
    // Text of spaces alone counts as no watermark here.
    m_options->setVisible(!m_state->watermark().trimmed().isEmpty());
    // button() finds the segment by enum value, so each position the state can hold needs an entry
    // in allCases; without one the pointer would be null. The same goes for the colours.
    if (QAbstractButton *segment = m_positions->button(int(m_state->watermarkPosition())); !segment->isChecked())
        segment->setChecked(true);
    if (QAbstractButton *swatch = m_colors->button(int(m_state->watermarkColor())); !swatch->isChecked())
        swatch->setChecked(true);
    // Inverts the slider mapping and rounds to the nearest step: 0.09 in 0.05 to 0.14 gives 444.
    // Step 444 maps back to 0.08996, which percent would cut to 8%, so signals are blocked to keep
    // the slider from writing the rounded value into the state.
    const auto place = [](QSlider *control, double value, double low, double high) {
        const QSignalBlocker quiet(control);
        control->setValue(qRound((value - low) / (high - low) * sliderSteps));
    };
    place(m_size, m_state->watermarkSize(), 0.05, 0.14);
    place(m_opacity, m_state->watermarkOpacity(), 0.1, 0.6);
    m_sizeLabel->setText(percent(m_state->watermarkSize()));
    m_opacityLabel->setText(percent(m_state->watermarkOpacity()));
    // toggled may fire here, but its handler compares with the state and finds them equal.
    m_everyPage->setChecked(m_state->repeatsOnEveryPage());

    m_draw->setText(AppLocalization::string(hasSignature ? "pdf-stamp.rewrite-signature" : "pdf-stamp.add-signature"));
    // The stored picture is decoded only when no signature is set, as && stops at the first false
    // operand.
    m_last->setVisible(!hasSignature && !lastSignature().isNull());
    m_signatureCard->setVisible(hasSignature);
    if (hasSignature) {
        m_signatureImage->setPixmap(QPixmap::fromImage(m_state->signature().scaled(
            QSize(120, 48) * devicePixelRatioF(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
    m_customRow->setVisible(m_state->signaturePlacement().has_value());
    m_lastPageOnly->setChecked(m_state->signatureOnLastPageOnly());

    m_exportButton->setTitle(
        m_state->isProcessing() ? QStringLiteral("pdf-stamp.exporting") : QStringLiteral("pdf-stamp.export"));
    m_exportButton->setLoading(m_state->isProcessing());
    // An empty path hides the card and empties its list, so an edit after a run withdraws the old
    // result from the screen.
    m_resultCard->setVisible(!m_state->resultPath().isEmpty());
    m_resultCard->setPaths(m_state->resultPath().isEmpty() ? QStringList() : QStringList {m_state->resultPath()});
    m_waitHost->toolWaiting(m_state->isProcessing());
    // Passed on at each refresh, so a cleared error reaches m_error as well as a new one.
    m_error.follow(m_state->error());
}

#include "moc_PDFSignatureWatermarkView.cpp"
