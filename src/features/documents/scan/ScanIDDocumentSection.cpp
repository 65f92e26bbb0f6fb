// The ID-document mode of the scan screen: import, A4 layout, watermark and export.
#include "features/documents/scan/ScanAndOCRToolView.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDoubleValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include <cmath>

#include "core/localization/AppLocalization.h"
#include "features/documents/scan/DocumentScannerView.h"
#include "features/documents/scan/IDSheetPreview.h"
#include "features/documents/scan/ScanPageStrip.h"
#include "shared/AppTheme.h"
#include "shared/components/AccessibleSlider.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ToolSurfaceCard.h"
#include "platform/format/PercentText.h"

namespace {

// The buttons built from this table are later matched to it by index in refreshIDSection, so its
// order and length must stay in step with m_idScalePresets.
constexpr double scalePresets[] = {0.85, 1.0, 1.25, 1.5};
// Paired by index with the three title keys in buildIDSection: 0.2 goes with top, 0.5 with center
// and 0.8 with bottom.
constexpr double watermarkPresets[] = {0.2, 0.5, 0.8};
// Slider positions per unit of a watermark setting.
constexpr int sliderSteps = 1000;

// Describes one watermark slider, so that building, reading and writing can share a single table.
// A row either names a plain double member through `field` or sets one of the two flags, because
// the position is reached through x() and y() accessors that a member pointer to double cannot
// express.
struct WatermarkSliderRow
{
    const char *titleKey;
    const char *identifier;
    double minimum;
    double maximum;
    double IDWatermarkSettings::*field;
    bool horizontal;
    bool vertical;
};

// The flags are tested first because `field` is null in the position rows, and applying a null
// member pointer is undefined behaviour. setSettingValue keeps the same order.
double settingValue(const IDWatermarkSettings &settings, const WatermarkSliderRow &row)
{
    if (row.horizontal)
        return settings.position.x();
    if (row.vertical)
        return settings.position.y();
    return settings.*(row.field);
}

void setSettingValue(IDWatermarkSettings &settings, const WatermarkSliderRow &row, double value)
{
    if (row.horizontal)
        settings.position.setX(value);
    else if (row.vertical)
        settings.position.setY(value);
    else
        settings.*(row.field) = value;
}

// The order here is the order on screen and also the index into m_watermarkSliders. Limits are in
// the setting's own unit and get multiplied by sliderSteps, so the font row runs from 40 to 300
// and the angle row from -90000 to 90000.
const WatermarkSliderRow watermarkRows[] = {
    {"scan.id.watermark.horizontal", "scan-id-watermark-x", 0, 1, nullptr, true, false},
    {"scan.id.watermark.vertical", "scan-id-watermark-y", 0, 1, nullptr, false, true},
    {"scan.id.watermark.font-size", "scan-id-watermark-font", 0.04, 0.3, &IDWatermarkSettings::fontScale, false, false},
    {"scan.id.watermark.angle", "scan-id-watermark-angle", -90, 90, &IDWatermarkSettings::angleDegrees, false, false},
    {"scan.id.watermark.opacity", "scan-id-watermark-opacity", 0.1, 1, &IDWatermarkSettings::opacity, false, false},
};

QLabel *mutedNote(const QString &key, QWidget *parent)
{
    QLabel *label
        = plainTextLabel(AppLocalization::string(key), ComponentFont::footnote(), AppTheme::mutedInk(), parent);
    label->setWordWrap(true);
    return label;
}

// A padded column on a tool surface.
ToolSurfaceCard *surface(QWidget *parent, int spacing)
{
    auto *card = new ToolSurfaceCard(AppTheme::teal(), parent);
    card->contentLayout()->setSpacing(spacing);
    return card;
}

} // namespace

// The identifier alone picks the unit, so it must match the angle row's identifier in
// watermarkRows. Any other setting is a fraction shown as a percentage: 0.04 reads 4%, while an
// angle of -22.5 reads -23°.
QString ScanAndOCRToolView::watermarkReadOut(const QString &identifier, double value)
{
    // lround takes halves away from zero.
    if (identifier == QStringLiteral("scan-id-watermark-angle"))
        return QString::number(std::lround(value)) + QStringLiteral("°");
    return PercentText::withSign(QString::number(std::lround(value * 100)), AppLocalization::selectedLocale());
}

// Cuts the fraction off instead of rounding, unlike watermarkReadOut: a scale of 1.239 reads 123%.
// Serves the preset buttons, the label beside the slider and the slider's accessible text.
QString ScanAndOCRToolView::scaleLabel(double scale)
{
    return PercentText::withSign(QString::number(qint64(std::trunc(scale * 100))), AppLocalization::selectedLocale());
}

// Creates the widgets and wires them to the setters, but mostly leaves values and visibility to
// refreshIDSection, which fills them from m_state. The page strip must already be in `column` when
// this runs.
void ScanAndOCRToolView::buildIDSection(QVBoxLayout *column, QWidget *content)
{
    m_idImportButton = new PrimaryToolActionButton(
        QStringLiteral("scan.id.mac.import"), QStringLiteral("folder.badge.plus"), AppTheme::teal(),
        [this] { openScanner(); }, content);
    m_idImportButton->setObjectName(QStringLiteral("scan-id-mac-import"));
    // Above the page strip.
    column->insertWidget(column->indexOf(m_strip), m_idImportButton);

    m_idPanels = new QWidget(content);
    m_idPanels->setObjectName(QStringLiteral("scan-id-panels"));
    // A plain QBoxLayout, because refreshIDSection switches its direction at run time and casts
    // the panel's layout back to this type. Replacing it with another kind of layout would break
    // that cast.
    auto *panels = new QBoxLayout(QBoxLayout::LeftToRight, m_idPanels);
    panels->setContentsMargins(0, 0, 0, 0);
    panels->setSpacing(18);

    // The paper preview.
    ToolSurfaceCard *previewPanel = surface(m_idPanels, 10);
    previewPanel->setObjectName(QStringLiteral("scan-id-preview-panel"));
    // The minimum of 340, the spacing of 18 and the controls panel's width of 290 are repeated in
    // the width test of refreshIDSection and have to change together with it.
    previewPanel->setMinimumWidth(340);
    previewPanel->setMaximumWidth(500);
    QVBoxLayout *preview = previewPanel->contentLayout();
    preview->addWidget(plainTextLabel(AppLocalization::string(QStringLiteral("scan.id.layout.title")),
        ComponentFont::headline(), AppTheme::ink(), previewPanel));
    preview->addWidget(mutedNote(QStringLiteral("scan.id.layout.hint"), previewPanel));
    m_sheetPreview = new IDSheetPreview(previewPanel);
    connect(m_sheetPreview, &IDSheetPreview::cardDragged, this, &ScanAndOCRToolView::dragIDCard);
    connect(m_sheetPreview, &IDSheetPreview::dragEnded, this, &ScanAndOCRToolView::endIDDrag);
    preview->addWidget(m_sheetPreview);
    m_idWarning = plainTextLabel(QString(), ComponentFont::footnote(), Qt::red, previewPanel);
    m_idWarning->setObjectName(QStringLiteral("scan-id-warning"));
    m_idWarning->setWordWrap(true);
    preview->addWidget(m_idWarning);

    m_idCardControls = new QWidget(previewPanel);
    auto *cardColumn = new QVBoxLayout(m_idCardControls);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    auto *kindRow = new QHBoxLayout;
    kindRow->addWidget(plainTextLabel(AppLocalization::string(QStringLiteral("scan.id.physical.kind")),
        ComponentFont::subheadline(), AppTheme::ink(), m_idCardControls));
    m_idKindPicker = new QComboBox(m_idCardControls);
    m_idKindPicker->setObjectName(QStringLiteral("scan-id-kind"));
    // Each kind travels as an int in the item data, so the handler and refreshIDSection look it up
    // by value and do not depend on the position in the list.
    for (const IDLayoutDocumentKind kind : IDLayoutDocumentKinds::all)
        m_idKindPicker->addItem(IDLayoutDocumentKinds::title(kind), int(kind));
    // QComboBox emits activated only when the user picks an item, so the setCurrentIndex call in
    // refreshIDSection does not come back here as a change. With currentIndexChanged it would.
    connect(m_idKindPicker, &QComboBox::activated, this,
        [this](int index) { setIDKind(IDLayoutDocumentKind(m_idKindPicker->itemData(index).toInt())); });
    kindRow->addWidget(m_idKindPicker, 1);
    cardColumn->addLayout(kindRow);
    m_idCustomRow = new QWidget(m_idCardControls);
    auto *customRow = new QHBoxLayout(m_idCustomRow);
    customRow->setContentsMargins(0, 0, 0, 0);
    customRow->addWidget(plainTextLabel(AppLocalization::string(QStringLiteral("scan.id.physical.long-side")),
        ComponentFont::subheadline(), AppTheme::ink(), m_idCustomRow));
    m_idCustomField = new QLineEdit(m_idCustomRow);
    m_idCustomField->setObjectName(QStringLiteral("scan-id-custom-mm"));
    m_idCustomField->setPlaceholderText(QStringLiteral("125"));
    m_idCustomField->setAccessibleName(AppLocalization::string(QStringLiteral("scan.id.physical.long-side")));
    // The validator, the parsing below and the text written by refreshIDSection share the selected
    // locale, so a decimal comma is accepted, read and shown alike. With a validator set,
    // editingFinished is held back until the text is acceptable.
    auto *validator = new QDoubleValidator(0, 100000, 2, m_idCustomField);
    validator->setLocale(AppLocalization::selectedLocale());
    m_idCustomField->setValidator(validator);
    connect(m_idCustomField, &QLineEdit::editingFinished, this, [this] {
        bool ok = false;
        const double value = AppLocalization::selectedLocale().toDouble(m_idCustomField->text(), &ok);
        // Text that does not parse leaves the stored long side as it was.
        if (ok)
            setIDCustomLongSide(value);
    });
    customRow->addWidget(m_idCustomField, 1);
    cardColumn->addWidget(m_idCustomRow);
    m_idSizeLine = plainTextLabel(QString(), ComponentFont::footnote(), AppTheme::mutedInk(), m_idCardControls);
    m_idSizeLine->setObjectName(QStringLiteral("scan-id-size"));
    cardColumn->addWidget(m_idSizeLine);
    cardColumn->addWidget(mutedNote(QStringLiteral("scan.id.physical.note"), m_idCardControls));
    auto *presetRow = new QHBoxLayout;
    for (const double preset : scalePresets) {
        auto *button = new QPushButton(scaleLabel(preset), m_idCardControls);
        // Rounding keeps the object names at 85, 100, 125 and 150 even if a product such as 0.85 *
        // 100 falls a hair off the whole number.
        button->setObjectName(QStringLiteral("scan-id-scale-") + QString::number(std::lround(preset * 100)));
        // The preset is captured by value, since the loop variable is gone by the time the button
        // is clicked.
        connect(button, &QPushButton::clicked, this, [this, preset] { setIDScale(preset); });
        presetRow->addWidget(button);
        m_idScalePresets.append(button);
    }
    cardColumn->addLayout(presetRow);
    auto *sliderRow = new QHBoxLayout;
    m_idScaleLabel = plainTextLabel(QString(), ComponentFont::subheadline(), AppTheme::ink(), m_idCardControls);
    m_idScaleLabel->setObjectName(QStringLiteral("scan-id-scale-label"));
    m_idScaleLabel->setMinimumWidth(44);
    sliderRow->addWidget(m_idScaleLabel);
    m_idScaleSlider = new QSlider(Qt::Horizontal, m_idCardControls);
    AccessibleSlider::show(m_idScaleSlider, 0.5, 2.0, &ScanAndOCRToolView::scaleLabel);
    m_idScaleSlider->setObjectName(QStringLiteral("scan-id-scale-slider"));
    m_idScaleSlider->setAccessibleName(AppLocalization::string(QStringLiteral("scan.id.physical.scale")));
    // The range is set before valueChanged is connected. A new slider stands at 0, so this call
    // moves it to 10 and emits the signal; connected earlier, it would set a scale of 0.5 while
    // the view is still being built.
    m_idScaleSlider->setRange(10, 40); // 0.5 ... 2.0 in steps of 0.05
    connect(m_idScaleSlider, &QSlider::valueChanged, this, [this](int value) {
        if (!m_idScaleSlider->signalsBlocked())
            setIDScale(value * 0.05);
    });
    sliderRow->addWidget(m_idScaleSlider, 1);
    cardColumn->addLayout(sliderRow);
    preview->addWidget(m_idCardControls);
    m_idSelectPrompt = mutedNote(QStringLiteral("scan.id.physical.select"), previewPanel);
    m_idSelectPrompt->setObjectName(QStringLiteral("scan-id-select"));
    preview->addWidget(m_idSelectPrompt);
    auto *layoutReset = new QPushButton(AppLocalization::string(QStringLiteral("scan.id.layout.reset")), previewPanel);
    layoutReset->setObjectName(QStringLiteral("scan-id-layout-reset"));
    connect(layoutReset, &QPushButton::clicked, this, &ScanAndOCRToolView::resetIDLayout);
    preview->addWidget(layoutReset, 0, Qt::AlignLeft);
    panels->addWidget(previewPanel, 1, Qt::AlignTop);

    // The output controls.
    ToolSurfaceCard *controlsPanel = surface(m_idPanels, 12);
    controlsPanel->setObjectName(QStringLiteral("scan-id-controls-panel"));
    controlsPanel->setFixedWidth(290);
    QVBoxLayout *controls = controlsPanel->contentLayout();
    auto *outputRow = new QHBoxLayout;
    outputRow->addWidget(plainTextLabel(AppLocalization::string(QStringLiteral("导出格式")),
        ComponentFont::subheadline(), AppTheme::ink(), controlsPanel));
    m_outputPicker = new QComboBox(controlsPanel);
    m_outputPicker->setObjectName(QStringLiteral("scan-id-output"));
    for (const IDScanOutput output : IDScanOutputs::all)
        m_outputPicker->addItem(IDScanOutputs::title(output), int(output));
    // Uses activated for the same reason as the kind picker: selecting the stored output during a
    // refresh must not count as a choice by the user.
    connect(m_outputPicker, &QComboBox::activated, this,
        [this](int index) { setOutput(IDScanOutput(m_outputPicker->itemData(index).toInt())); });
    outputRow->addWidget(m_outputPicker, 1);
    controls->addLayout(outputRow);
    m_watermarkField = new QLineEdit(controlsPanel);
    m_watermarkField->setObjectName(QStringLiteral("scan-id-watermark-text"));
    m_watermarkField->setPlaceholderText(AppLocalization::string(QStringLiteral("用途水印（可选）")));
    m_watermarkField->setAccessibleName(m_watermarkField->placeholderText());
    // textChanged also fires when the text is set from code, so refreshIDSection blocks the
    // field's signals before it writes to it.
    connect(m_watermarkField, &QLineEdit::textChanged, this, &ScanAndOCRToolView::setWatermark);
    controls->addWidget(m_watermarkField);

    // The watermark settings.
    auto *watermarkCard = surface(controlsPanel, 12);
    // The same widget as watermarkCard, kept as a member so that refreshIDSection can hide the
    // whole block while the watermark text is blank.
    m_watermarkSection = watermarkCard;
    m_watermarkSection->setObjectName(QStringLiteral("scan-id-watermark-settings"));
    QVBoxLayout *mark = watermarkCard->contentLayout();
    mark->addWidget(plainTextLabel(AppLocalization::string(QStringLiteral("scan.id.watermark.settings")),
        ComponentFont::headline(), AppTheme::ink(), watermarkCard));
    mark->addWidget(mutedNote(QStringLiteral("scan.id.watermark.shared"), watermarkCard));
    m_watermarkPreview = new IDWatermarkPreview(watermarkCard);
    mark->addWidget(m_watermarkPreview);
    auto *positionRow = new QHBoxLayout;
    positionRow->setSpacing(6);
    const char *presetKeys[] = {"scan.id.watermark.top", "scan.id.watermark.center", "scan.id.watermark.bottom"};
    for (int i = 0; i < 3; ++i) {
        const double value = watermarkPresets[i];
        auto *button = new QPushButton(AppLocalization::string(QString::fromLatin1(presetKeys[i])), watermarkCard);
        // The cast to int truncates, so the tiny addition keeps a product just below a whole
        // number from losing one. The names end in 20, 50 and 80.
        button->setObjectName(QStringLiteral("scan-id-watermark-position-") + QString::number(int(value * 100 + 1e-9)));
        connect(button, &QPushButton::clicked, this, [this, value] { applyWatermarkPreset(value); });
        positionRow->addWidget(button);
    }
    mark->addLayout(positionRow);
    for (const WatermarkSliderRow &row : watermarkRows) {
        auto *line = new QHBoxLayout;
        line->addWidget(plainTextLabel(AppLocalization::string(QString::fromLatin1(row.titleKey)),
            ComponentFont::subheadline(), AppTheme::ink(), watermarkCard));
        auto *slider = new QSlider(Qt::Horizontal, watermarkCard);
        slider->setObjectName(QString::fromLatin1(row.identifier));
        slider->setAccessibleName(AppLocalization::string(QString::fromLatin1(row.titleKey)));
        // As with the scale slider, the range comes before the connection, because clamping the
        // initial 0 to a minimum such as 100 for opacity would otherwise be stored as a setting.
        slider->setRange(int(std::lround(row.minimum * sliderSteps)), int(std::lround(row.maximum * sliderSteps)));
        connect(slider, &QSlider::valueChanged, this, [this, slider, row](int value) {
            if (slider->signalsBlocked())
                return;
            // Starts from the current settings and changes a single value, so the other sliders'
            // settings survive. Position 250 on the horizontal row becomes x = 0.25. `row` is
            // captured as a copy.
            IDWatermarkSettings settings = m_state->idWatermarkSettings();
            setSettingValue(settings, row, double(value) / sliderSteps);
            setIDWatermarkSettings(settings);
        });
        line->addWidget(slider, 1);
        QLabel *readOut = plainTextLabel(QString(), ComponentFont::footnote(), AppTheme::mutedInk(), watermarkCard);
        readOut->setObjectName(QString::fromLatin1(row.identifier) + QStringLiteral("-value"));
        readOut->setFixedWidth(44);
        readOut->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line->addWidget(readOut);
        mark->addLayout(line);
        // Appended once per table row, which is what lets refreshIDSection pair entry i with
        // watermarkRows[i].
        m_watermarkSliders.append({slider, readOut});
    }
    auto *watermarkReset
        = new QPushButton(AppLocalization::string(QStringLiteral("scan.id.watermark.reset")), watermarkCard);
    watermarkReset->setObjectName(QStringLiteral("scan-id-watermark-reset"));
    connect(watermarkReset, &QPushButton::clicked, this, &ScanAndOCRToolView::resetWatermarkSettings);
    mark->addWidget(watermarkReset, 0, Qt::AlignLeft);
    controls->addWidget(m_watermarkSection);

    m_idExportButton = new PrimaryToolActionButton(
        QStringLiteral("导出证件"), QStringLiteral("square.and.arrow.up"), AppTheme::teal(),
        [this] { generateIDOutput(); }, controlsPanel);
    m_idExportButton->setObjectName(QStringLiteral("scan-id-export"));
    controls->addWidget(m_idExportButton);
    controls->addStretch(1);
    panels->addWidget(controlsPanel, 0, Qt::AlignTop);
    panels->addStretch(0);
    column->addWidget(m_idPanels);
}

// The arrangement of the two panels depends on the width, so each resize runs the full refresh.
// This can happen before buildIDSection has created the panels, a case the refresh handles by
// returning early.
void ScanAndOCRToolView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    refreshIDSection();
}

// Opens at most one scanner at a time. The outcome arrives through the three callbacks: pages are
// handed to handleScanPages, the second callback only closes the sheet, and an error is shown
// after closing.
void ScanAndOCRToolView::openScanner()
{
    if (m_scannerSheet)
        return;
    auto *sheet = new DocumentScannerView(
        [this](const QList<ScannedDocumentPage> &pages) {
            // The sheet is closed before the pages are handled, so anything handleScanPages shows
            // does not appear beneath it.
            if (m_scannerSheet)
                m_scannerSheet->close();
            handleScanPages(pages);
        },
        [this] {
            if (m_scannerSheet)
                m_scannerSheet->close();
        },
        [this](const ProcessingError &error) {
            if (m_scannerSheet)
                m_scannerSheet->close();
            showError(error);
        },
        this);
    // Closing schedules the deletion for later instead of destroying the sheet on the spot, so a
    // callback that calls close() can still finish with its captures and arguments alive.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_scannerSheet = sheet;
    sheet->open();
}

// Copies m_state into the ID widgets and stores nothing itself. Widgets whose signals also fire on
// changes from code are blocked while they are written; otherwise a refresh would feed values back
// into the setters.
void ScanAndOCRToolView::refreshIDSection()
{
    if (!m_idPanels)
        return;
    m_idPanels->setVisible(!m_state->pages().isEmpty());
    // Side by side when both panels fit, stacked otherwise.
    auto *panels = static_cast<QBoxLayout *>(m_idPanels->layout());
    // The sum is 704: a view 704 wide shows the panels side by side, one of 703 stacks them.
    panels->setDirection(width() >= 340 + 18 + 290 + 56 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);

    // The trimmed text drives the previews and the visibility of the settings, while the field
    // keeps what was typed. A watermark of spaces only therefore counts as none.
    const QString trimmed = m_state->watermark().trimmed();
    // The rectangles are read by page index below, so idLayoutCards must yield one card per page
    // in page order.
    const QList<QRectF> rects = IDSheetLayout::cardRects(m_state->idLayoutCards());
    QList<IDSheetPreview::Card> cards;
    // Stays -1 when nothing is selected or the selected id matches no page. The code below treats
    // both cases alike and shows the prompt in place of the card controls.
    int selected = -1;
    for (int i = 0; i < m_state->pages().size(); ++i) {
        cards.append({m_state->pages().at(i).processedImage, rects.at(i)});
        if (m_state->selectedIDPage() && m_state->pages().at(i).id == *m_state->selectedIDPage())
            selected = i;
    }
    m_sheetPreview->setContent(cards, selected, trimmed, m_state->idWatermarkSettings());
    const bool exceeds = IDSheetLayout::exceedsPage(rects);
    // Only one warning fits in the label, so a card that is too large takes precedence and overlap
    // is reported only when every card fits.
    const bool overlaps = !exceeds && IDSheetLayout::overlaps(rects);
    m_idWarning->setVisible(exceeds || overlaps);
    m_idWarning->setText(AppLocalization::string(
        exceeds ? QStringLiteral("scan.id.physical.too-large") : QStringLiteral("scan.id.physical.overlap")));
    QPalette warning = m_idWarning->palette();
    warning.setColor(QPalette::WindowText, exceeds ? QColor(Qt::red) : QColor(255, 149, 0));
    m_idWarning->setPalette(warning);

    m_idCardControls->setVisible(selected >= 0);
    m_idSelectPrompt->setVisible(selected < 0);
    if (selected >= 0) {
        const QUuid id = m_state->pages().at(selected).id;
        const IDLayoutDocumentKind kind = idKind(id);
        m_idKindPicker->setCurrentIndex(m_idKindPicker->findData(int(kind)));
        m_idCustomRow->setVisible(kind == IDLayoutDocumentKind::custom);
        // While the user is typing, a refresh, for example from a resize, must not replace the
        // half-entered number.
        if (!m_idCustomField->hasFocus())
            m_idCustomField->setText(AppLocalization::selectedLocale().toString(idCustomLongSide(id)));
        const QRectF r = rects.at(selected);
        // The rectangle is in fractions of the A4 sheet, 210 mm by 297 mm, so a card 0.4 wide is
        // reported as 84 mm.
        m_idSizeLine->setText(AppLocalization::format(
            QStringLiteral("scan.id.physical.size-format"), {r.width() * 210, r.height() * 297}));
        const double scale = idScale(id);
        for (int i = 0; i < m_idScalePresets.size(); ++i) {
            // Compared with a tolerance because the slider computes its scale as a multiple of
            // 0.05, and 17 * 0.05 need not equal the literal 0.85 to the last bit.
            const bool current = std::abs(scalePresets[i] - scale) < 0.001;
            m_idScalePresets.at(i)->setStyleSheet(
                current ? QStringLiteral("color: %1;").arg(AppTheme::teal().name()) : QStringLiteral("color: grey;"));
        }
        m_idScaleLabel->setText(scaleLabel(scale));
        // Without the blocker a scale between two steps would be overwritten by its rounded form:
        // 1.23 gives position 25, and valueChanged would then store 1.25.
        const QSignalBlocker blocker(m_idScaleSlider);
        m_idScaleSlider->setValue(int(std::lround(scale / 0.05)));
    }

    m_outputPicker->setCurrentIndex(m_outputPicker->findData(int(m_state->output())));
    // Written only when different, because setText moves the cursor to the end, which would
    // disturb editing in the middle of the text.
    if (m_watermarkField->text() != m_state->watermark()) {
        const QSignalBlocker blocker(m_watermarkField);
        m_watermarkField->setText(m_state->watermark());
    }
    m_watermarkSection->setVisible(!trimmed.isEmpty());
    // The selected page, else the first.
    const int previewIndex = selected >= 0 ? selected : 0;
    m_watermarkPreview->setVisible(!m_state->pages().isEmpty());
    if (!m_state->pages().isEmpty())
        m_watermarkPreview->setContent(
            m_state->pages().at(previewIndex).processedImage, trimmed, m_state->idWatermarkSettings());
    for (int i = 0; i < m_watermarkSliders.size(); ++i) {
        const auto &[slider, readOut] = m_watermarkSliders.at(i);
        const double value = settingValue(m_state->idWatermarkSettings(), watermarkRows[i]);
        // Blocked for the same reason as the scale slider: 0.3337 sits at position 334, and the
        // signal would store 0.334. The blocker is released at the end of each pass.
        const QSignalBlocker blocker(slider);
        slider->setValue(int(std::lround(value * sliderSteps)));
        readOut->setText(watermarkReadOut(slider->objectName(), value));
    }
    m_idExportButton->setTitle(
        AppLocalization::string(m_state->isProcessing() ? QStringLiteral("正在导出...") : QStringLiteral("导出证件")));
    m_idExportButton->setLoading(m_state->isProcessing());
    // Only a card that is too large disables the export; overlapping cards give a warning and can
    // still be exported.
    m_idExportButton->setActionDisabled(exceeds);
}
