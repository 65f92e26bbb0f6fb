#include "features/conversion/qrcode/BarcodeGeneratorCard.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "features/conversion/qrcode/QRCodeToolState.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingResultCard.h"
#include "shared/components/SegmentedChoice.h"

namespace {

QString paletteLabel(BarcodePalette palette)
{
    switch (palette) {
    case BarcodePalette::black:
        return AppLocalization::string("qr.barcode.palette.black");
    case BarcodePalette::blue:
        return AppLocalization::string("qr.barcode.palette.blue");
    case BarcodePalette::darkGreen:
        return AppLocalization::string("qr.barcode.palette.dark-green");
    case BarcodePalette::darkRed:
        break;
    }
    return AppLocalization::string("qr.barcode.palette.dark-red");
}

} // namespace

BarcodeGeneratorCard::BarcodeGeneratorCard(QRCodeToolState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("barcode-generator-card"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(symbolLabel(QStringLiteral("barcode"), AppLocalization::string("qr.barcode.heading"),
        ComponentFont::headline(), AppTheme::ink(), this));

    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("barcode-content"));
    m_field->setPlaceholderText(AppLocalization::string("qr.barcode.placeholder"));
    m_field->setAccessibleName(AppLocalization::string("qr.barcode.heading"));
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString &value) { m_state.setBarcodeText(value); });
    layout->addWidget(m_field);

    m_warning = new QFrame(this);
    m_warning->setObjectName(QStringLiteral("barcode-non-ascii-warning"));
    m_warning->setStyleSheet(QStringLiteral("#barcode-non-ascii-warning { background: %1; border-radius: 8px; }")
                                 .arg(AppTheme::rgba(QColor(255, 149, 0), 26)));
    auto *warningRow = new QHBoxLayout(m_warning);
    warningRow->setContentsMargins(8, 8, 8, 8);
    warningRow->setSpacing(6);
    auto *warningIcon = new QLabel(m_warning);
    warningIcon->setPixmap(SystemSymbols::tinted(
        QStringLiteral("exclamationmark.triangle.fill"), 14, QColor(255, 149, 0), devicePixelRatioF()));
    warningRow->addWidget(warningIcon, 0, Qt::AlignTop);
    m_warningText = plainTextLabel(QString(), ComponentFont::footnote(), QColor(178, 96, 0), m_warning);
    m_warningText->setObjectName(QStringLiteral("barcode-non-ascii-text"));
    warningRow->addWidget(m_warningText, 1);
    layout->addWidget(m_warning);
    m_hint = plainTextLabel(
        AppLocalization::string("qr.barcode.hint"), ComponentFont::footnote(), AppTheme::mutedInk(), this);
    m_hint->setObjectName(QStringLiteral("barcode-hint"));
    layout->addWidget(m_hint);

    auto *samples = new QVBoxLayout;
    samples->setSpacing(8);
    samples->addWidget(plainTextLabel(AppLocalization::string("qr.barcode.samples"),
        ComponentFont::sized(10.5, QFont::Medium), AppTheme::mutedInk(), this));
    auto *chips = new QHBoxLayout;
    chips->setSpacing(8);
    chips->addWidget(
        sampleChip(AppLocalization::string("qr.barcode.sample.parcel"), QStringLiteral("SF1083928172"), this));
    chips->addWidget(
        sampleChip(AppLocalization::string("qr.barcode.sample.asset"), QString::fromLatin1(assetSample), this));
    chips->addWidget(sampleChip(AppLocalization::string("qr.barcode.sample.staff"), QStringLiteral("EMP882910"), this));
    chips->addStretch(1);
    samples->addLayout(chips);
    layout->addLayout(samples);

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::rgba(AppTheme::ink(), 30)));
    layout->addWidget(divider);

    m_includeText = new QCheckBox(AppLocalization::string("qr.barcode.show-text"), this);
    m_includeText->setObjectName(QStringLiteral("barcode-include-text"));
    connect(m_includeText, &QCheckBox::toggled, this, [this](bool on) { m_state.setIncludeBarcodeText(on); });
    layout->addWidget(m_includeText);

    auto *colours = new QVBoxLayout;
    colours->setSpacing(6);
    colours->addWidget(plainTextLabel(
        AppLocalization::string("qr.barcode.colour"), ComponentFont::sized(10.5), AppTheme::mutedInk(), this));
    auto *segments = new QWidget(this);
    segments->setObjectName(QStringLiteral("barcode-palette"));
    segments->setAccessibleName(AppLocalization::string("qr.barcode.colour"));
    auto *segmentRow = new QHBoxLayout(segments);
    segmentRow->setContentsMargins(0, 0, 0, 0);
    segmentRow->setSpacing(0);
    m_palettes = new QButtonGroup(this);
    m_palettes->setExclusive(true);
    const QColor accent = AppTheme::teal();
    for (const BarcodePalette palette : BarcodePalettes::allCases) {
        auto *segment = new QPushButton(paletteLabel(palette), segments);
        segment->setCheckable(true);
        segment->setObjectName(QStringLiteral("barcode-palette-%1").arg(int(palette)));
        segment->setStyleSheet(QStringLiteral("QPushButton { padding: 6px 12px; border: 1px solid %1; background: %2; }"
                                              "QPushButton:checked { background: %3; color: white; }")
                                   .arg(AppTheme::rgba(accent, 120), AppTheme::rgba(accent, 20), accent.name()));
        m_palettes->addButton(segment, int(palette));
        segmentRow->addWidget(segment, 1);
    }
    onSegmentChosen(m_palettes, this, [this](int id) { m_state.setBarcodePalette(BarcodePalette(id)); });
    colours->addWidget(segments);
    layout->addLayout(colours);

    m_button = new PrimaryToolActionButton(
        AppLocalization::string("qr.barcode.generate"), QStringLiteral("barcode"), AppTheme::teal(),
        [this] { generateBarcode(); }, this);
    m_button->setObjectName(QStringLiteral("barcode-generate"));
    layout->addWidget(m_button);

    m_resultLayout = new QVBoxLayout;
    m_resultLayout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_resultLayout);

    connect(&m_state, &QRCodeToolState::changed, this, &BarcodeGeneratorCard::refresh);
    refresh();
}

QWidget *BarcodeGeneratorCard::sampleChip(const QString &title, const QString &sample, QWidget *parent)
{
    auto *chip = new QPushButton(title, parent);
    chip->setObjectName(QStringLiteral("barcode-sample-") + sample);
    chip->setFont(ComponentFont::sized(10.5));
    chip->setCursor(Qt::PointingHandCursor);
    chip->setStyleSheet(QStringLiteral("QPushButton { padding: 6px 10px; border: none; border-radius: 12px; "
                                       "background: %1; color: %2; }")
                            .arg(AppTheme::rgba(AppTheme::teal(), 30), AppTheme::teal().name()));
    connect(chip, &QPushButton::clicked, this, [this, sample] { m_state.setBarcodeText(sample); });
    return chip;
}

bool BarcodeGeneratorCard::containsNonASCII(const QString &text)
{
    // Characters are counted as the platform's strings count them: CR LF is one ASCII character.
    for (const QChar c : text) {
        if (c.unicode() >= 128)
            return true;
    }
    return false;
}

QString BarcodeGeneratorCard::nonASCIICharacters(const QString &text)
{
    constexpr qsizetype shownAtMost = 8;
    QList<char32_t> found;
    bool more = false;
    for (const char32_t c : text.toUcs4()) {
        if (c < 128 || found.contains(c))
            continue;
        if (found.size() == shownAtMost) {
            more = true;
            break;
        }
        found.append(c);
    }
    QStringList shown;
    for (const char32_t c : found)
        shown.append(QString::fromUcs4(&c, 1));
    if (more)
        shown.append(QStringLiteral("…"));
    return shown.join(QLatin1Char(' '));
}

bool BarcodeGeneratorCard::isGenerateDisabled() const
{
    return m_state.isGeneratingBarcode() || m_state.barcodeText().trimmed().isEmpty()
        || containsNonASCII(m_state.barcodeText());
}

ProcessingResultCard *BarcodeGeneratorCard::resultCard() const
{
    return m_resultCard;
}

void BarcodeGeneratorCard::generateBarcode()
{
    if (isGenerateDisabled())
        return;
    m_state.generateBarcode();
}

void BarcodeGeneratorCard::showResult()
{
    if (m_shownResult == m_state.barcodeResultURL() && (m_resultCard || !m_shownResult))
        return;
    m_shownResult = m_state.barcodeResultURL();
    if (m_resultCard) {
        m_resultCard->hide();
        m_resultCard->deleteLater();
        m_resultCard = nullptr;
    }
    if (!m_shownResult)
        return;
    m_resultCard = new ProcessingResultCard(
        {*m_shownResult}, AppLocalization::string("qr.barcode.result-title"), std::nullopt,
        [this] { generateBarcode(); }, {}, this);
    m_resultCard->setObjectName(QStringLiteral("barcode-result"));
    m_resultLayout->addWidget(m_resultCard);
    m_resultCard->show();
}

void BarcodeGeneratorCard::refresh()
{
    if (m_field->text() != m_state.barcodeText()) {
        const QSignalBlocker blocker(m_field);
        m_field->setText(m_state.barcodeText());
    }
    const bool nonASCII = containsNonASCII(m_state.barcodeText());
    m_warning->setVisible(nonASCII);
    if (nonASCII)
        m_warningText->setText(AppLocalization::format(
            QStringLiteral("qr.barcode.non-ascii-warning.format"), {nonASCIICharacters(m_state.barcodeText())}));
    m_hint->setVisible(!nonASCII);
    if (m_includeText->isChecked() != m_state.includeBarcodeText()) {
        const QSignalBlocker blocker(m_includeText);
        m_includeText->setChecked(m_state.includeBarcodeText());
    }
    if (QAbstractButton *segment = m_palettes->button(int(m_state.barcodePalette())); segment && !segment->isChecked())
        segment->setChecked(true);
    m_button->setTitle(m_state.isGeneratingBarcode() ? AppLocalization::string("qr.barcode.generating")
                                                     : AppLocalization::string("qr.barcode.generate"));
    m_button->setActionDisabled(isGenerateDisabled());
    showResult();
}

#include "moc_BarcodeGeneratorCard.cpp"
