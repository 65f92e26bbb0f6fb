#include "features/health/HealthLogView.h"

#include <QButtonGroup>
#include <QDateTimeEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QGridLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "core/models/ToolCategory.h"
#include "core/services/HealthStore.h"
#include "features/documents/scanner/QuadCropView.h"
#include "features/health/HealthMetricChart.h"
#include "features/health/HealthReminderCard.h"
#include "features/health/HealthTimelineList.h"
#include "core/services/HealthKitService.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/PhotoPickerDialog.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ActivitySpinner.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PlatformTexts.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/SegmentedChoice.h"
#include "shared/components/ShareSheet.h"
#include "shared/components/SystemColors.h"
#include "shared/components/ToggleSwitch.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"

namespace {

QString colorName(const QColor &color)
{
    return color.name(QColor::HexArgb);
}

QColor rgb(double red, double green, double blue, double alpha = 1.0)
{
    return QColor::fromRgbF(float(red), float(green), float(blue), float(alpha));
}

QLabel *caption(const QString &text, QWidget *parent)
{
    return lineLabel(text, 12, QFont::DemiBold, AppTheme::mutedInk(), parent);
}

// An empty word-wrapped plain-text label, filled later.
QLabel *plainLabel(QWidget *parent, qreal points, const QColor &color, QFont::Weight weight = QFont::Normal)
{
    return plainTextLabel(QString(), ComponentFont::sized(points, weight), color, parent);
}

// A card: white, corner radius 18, 16 points of padding.
QWidget *cardFrame(const QString &name, int spacing, QVBoxLayout **layout, QWidget *parent)
{
    auto *card = new QWidget(parent);
    card->setObjectName(name);
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(
        QStringLiteral("#%1 { background: %2; border-radius: 18px; }").arg(name, colorName(AppTheme::card())));
    *layout = new QVBoxLayout(card);
    (*layout)->setContentsMargins(16, 16, 16, 16);
    (*layout)->setSpacing(spacing);
    return card;
}

// A segmented picker: one checkable button per title, ids in order.
QButtonGroup *segmentedPicker(const QString &name, const QStringList &titles, QWidget *picker)
{
    picker->setObjectName(name);
    picker->setAttribute(Qt::WA_StyledBackground);
    const QColor ink = AppTheme::ink();
    // Dots in a name would read as class selectors.
    const QString selector = QString(name).replace(u'.', QStringLiteral("\\."));
    picker->setStyleSheet(
        QStringLiteral("#%1 { background: %2; border-radius: 9px; }"
                       "#%1 QPushButton { border: none; border-radius: 7px; padding: 6px 10px; color: %3; }"
                       "#%1 QPushButton:checked { background: white; font-weight: 600; }"
                       "#%1 QPushButton:disabled { color: %4; }")
            .arg(selector, AppTheme::rgba(ink, 18), ink.name(), AppTheme::rgba(ink, 90)));
    auto *row = new QHBoxLayout(picker);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(3);
    auto *group = new QButtonGroup(picker);
    for (int i = 0; i < titles.size(); ++i) {
        auto *segment = new QPushButton(titles.at(i), picker);
        segment->setObjectName(name + QStringLiteral("-") + QString::number(i));
        segment->setAccessibleName(titles.at(i));
        segment->setCheckable(true);
        segment->setCursor(Qt::PointingHandCursor);
        group->addButton(segment, i);
        row->addWidget(segment, 1);
    }
    return group;
}

// The hint shown where a card has nothing to show.
QLabel *emptyHint(const QString &text, QWidget *parent)
{
    auto *hint = new QLabel(text, parent);
    hint->setTextFormat(Qt::PlainText);
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    hint->setFont(ComponentFont::sized(12.5));
    hint->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 12px; padding: 18px 8px; }")
                            .arg(colorName(AppTheme::canvas()), colorName(AppTheme::mutedInk())));
    return hint;
}

// One statistic: its title, its value in the tile's colour and a detail line.
QWidget *statTile(const HealthStatTile &tile, QWidget *parent)
{
    auto *frame = new QWidget(parent);
    frame->setObjectName(QStringLiteral("health-stat-tile"));
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setStyleSheet(QStringLiteral("#health-stat-tile { background: %1; border-radius: 13px; }")
                             .arg(colorName(AppTheme::canvas())));
    frame->setMinimumWidth(10);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(11, 11, 11, 11);
    layout->setSpacing(4);
    QLabel *title = plainLabel(frame, 11.5, AppTheme::mutedInk());
    title->setText(tile.title);
    layout->addWidget(title);
    QLabel *value = plainLabel(frame, 21, tile.tint, QFont::Bold);
    value->setObjectName(QStringLiteral("health-stat-value"));
    value->setWordWrap(false);
    value->setText(tile.value);
    layout->addWidget(value);
    QLabel *detail = plainLabel(frame, 10.5, AppTheme::mutedInk());
    detail->setText(tile.detail);
    detail->setMaximumHeight(detail->fontMetrics().lineSpacing() * 2 + 2);
    layout->addWidget(detail);
    layout->addStretch(1);
    frame->setAccessibleName(QStringList {tile.title, tile.value, tile.detail}.join(QStringLiteral(", ")));
    return frame;
}

// A verdict or warning line: green, amber or red.
QLabel *verdictRow(const HealthVerdictRow &row, QWidget *parent)
{
    const QColor red = SystemColors::red();
    const QColor text = row.isDanger ? red : row.isWarning ? rgb(0.60, 0.30, 0.05) : rgb(0.06, 0.42, 0.36);
    QColor ground = row.isDanger ? red : row.isWarning ? rgb(0.88, 0.42, 0.08) : rgb(0.06, 0.55, 0.46);
    ground.setAlphaF(0.09f);
    QLabel *label = plainLabel(parent, 12.5, text, row.isDanger ? QFont::DemiBold : QFont::Normal);
    label->setObjectName(QStringLiteral("health-verdict"));
    label->setText(row.text);
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 11px; padding: 11px; }")
                             .arg(colorName(text), colorName(ground)));
    return label;
}

void check(QButtonGroup *group, int id)
{
    if (QAbstractButton *button = group->button(id); button && !button->isChecked())
        button->setChecked(true);
}

} // namespace

HealthLogView::HealthLogView(QWidget *parent)
    : HealthLogView(nullptr, parent)
{ }

HealthLogView::HealthLogView(HealthLogModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model ? model : new HealthLogModel(this))
{
    if (m_model->parent() == nullptr)
        m_model->setParent(this);
    setWindowTitle(AppLocalization::string("health.title"));
    HealthLogModel::removeEarlierExports();

    auto [content, outer] = ToolScreenCanvas::content(this, {}, 0, QStringLiteral("health-log-content"));
    // A column of at most 760 points, centred.
    auto *columnHost = new QWidget(content);
    columnHost->setMaximumWidth(760 + 40);
    auto *column = new QVBoxLayout(columnHost);
    column->setContentsMargins(20, 20, 20, 120);
    column->setSpacing(18);
    auto *centring = new QHBoxLayout;
    centring->addStretch(0);
    centring->addWidget(columnHost, 1);
    centring->addStretch(0);
    outer->addLayout(centring);
    outer->addStretch(1);

    column->addWidget(new ToolScreenHero(QStringLiteral("health.title"), QStringLiteral("health.subtitle"),
        QStringLiteral("waveform.path.ecg"), ToolCategory::health, std::nullopt, columnHost));
    column->addWidget(buildDisclaimer());
    column->addWidget(buildMetricPicker());
    column->addWidget(buildEntryCard());
    column->addWidget(buildOverviewCard());
    column->addWidget(buildTrendCard());
    column->addWidget(buildTimelineCard());
    column->addWidget(new HealthReminderCard(m_model->reminders(), columnHost));
    column->addWidget(buildDataCard());

    m_scroll = ToolScreenCanvas::scrollArea(content);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ToolScreenCanvas::fill(this, m_scroll);

    connect(m_model, &HealthLogModel::changed, this, &HealthLogView::refresh);
    connect(m_model, &HealthLogModel::editStarted, this, &HealthLogView::scrollToEntryCard);
    connect(&m_model->store(), &HealthStore::entriesChanged, this, &HealthLogView::refresh);
    connect(m_model, &HealthLogModel::reviewChanged, this, &HealthLogView::rebuildReview);
    connect(&m_model->store(), &HealthStore::entriesChanged, this, &HealthLogView::rebuildReview);
    refresh();
    rebuildReview();
}

QWidget *HealthLogView::buildDisclaimer()
{
    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("health.disclaimer"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(
        QStringLiteral("#health\\.disclaimer { background: %1; border: 1px solid %2; border-radius: 13px; }")
            .arg(colorName(rgb(1.0, 0.97, 0.93)), colorName(rgb(0.88, 0.42, 0.08, 0.18))));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(4);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    const QColor titleColor = rgb(0.60, 0.22, 0.05);
    auto *icon = new QLabel(card);
    icon->setPixmap(
        SystemSymbols::tinted(QStringLiteral("exclamationmark.triangle"), 14, titleColor, devicePixelRatioF()));
    titleRow->addWidget(icon);
    QLabel *title = plainLabel(card, 13, titleColor, QFont::DemiBold);
    title->setText(AppLocalization::string("health.disclaimer.title"));
    titleRow->addWidget(title, 1);
    layout->addLayout(titleRow);
    QLabel *body = plainLabel(card, 12.5, rgb(0.48, 0.29, 0.11));
    body->setText(AppLocalization::string("health.disclaimer.body"));
    layout->addWidget(body);
    return card;
}

QWidget *HealthLogView::buildMetricPicker()
{
    auto *picker = new QWidget;
    QStringList titles;
    for (const HealthMetric metric : HealthMetrics.allCases())
        titles << HealthLogModel::keyedText("health.metric.", HealthMetrics.rawValue(metric));
    m_metricGroup = segmentedPicker(QStringLiteral("health-metric"), titles, picker);
    picker->setAccessibleName(AppLocalization::string("health.metric"));
    onSegmentChosen(m_metricGroup, this, [this](int id) { m_model->setMetric(HealthMetric(id)); });
    return picker;
}

QWidget *HealthLogView::buildInput(
    InputField field, const QString &title, const QString &unit, const QString &placeholder, int size, bool withTitle)
{
    auto *host = new QWidget;
    auto *layout = ToolScreenCanvas::section(host, 6);
    if (withTitle)
        layout->addWidget(caption(title, host));
    auto *input = new QLineEdit(host);
    const QString name = QStringLiteral("health.input.") + InputFields.rawValue(field);
    input->setObjectName(name);
    input->setPlaceholderText(placeholder);
    input->setAccessibleName(title + QStringLiteral(", ") + unit);
    input->setMinimumHeight(48);
    QFont font = ComponentFont::sized(size, size > 16 ? QFont::Bold : QFont::Normal);
    input->setFont(font);
    QColor outline = AppTheme::ink();
    outline.setAlphaF(0.1f);
    input->setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; border-radius: 12px;"
                       " padding: 0 10px; } QLineEdit:focus { border: 1.5px solid %4; }")
            .arg(colorName(AppTheme::canvas()), colorName(AppTheme::ink()), colorName(outline),
                colorName(HealthLogModel::accent())));
    input->setInputMethodHints(
        field == InputField::glucose || field == InputField::weight ? Qt::ImhFormattedNumbersOnly : Qt::ImhDigitsOnly);
    input->installEventFilter(this);
    connect(input, &QLineEdit::textEdited, this, [this, field](const QString &text) { m_model->setText(field, text); });
    connect(input, &QLineEdit::returnPressed, this, [this] {
        if (m_model->hasNextStep())
            m_model->nextStep();
    });
    m_inputs.insert(field, input);
    layout->addWidget(input);
    if (withTitle) {
        auto *unitLabel = plainLabel(host, 11, AppTheme::mutedInk(), QFont::Medium);
        unitLabel->setObjectName(QStringLiteral("health.unit.") + InputFields.rawValue(field));
        unitLabel->setText(unit);
        layout->addWidget(unitLabel);
        if (field == InputField::glucose)
            m_glucoseUnitLabel = unitLabel;
    }
    return host;
}

QWidget *HealthLogView::buildSessionSelector()
{
    m_sessionButton = new QToolButton;
    m_sessionButton->setObjectName(QStringLiteral("health.session.selector"));
    m_sessionButton->setPopupMode(QToolButton::InstantPopup);
    m_sessionButton->setCursor(Qt::PointingHandCursor);
    m_sessionButton->setStyleSheet(
        QStringLiteral("QToolButton { border: none; } QToolButton::menu-indicator { image: none; }"));
    // The label row: "Session", the session in bold, how it was chosen, and a chevron.
    auto *row = new QHBoxLayout(m_sessionButton);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(6);
    const auto part = [this, row](QFont::Weight weight) {
        QLabel *label = plainLabel(m_sessionButton, 12, AppTheme::mutedInk(), weight);
        label->setWordWrap(false);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(label);
        return label;
    };
    part(QFont::Normal)->setText(AppLocalization::string("health.session"));
    m_sessionValue = part(QFont::DemiBold);
    m_sessionState = part(QFont::Normal);
    QLabel *chevron = part(QFont::Normal);
    chevron->setPixmap(
        SystemSymbols::tinted(QStringLiteral("chevron.down"), 10, AppTheme::mutedInk(), devicePixelRatioF()));
    auto *menu = new QMenu(m_sessionButton);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        for (const BPSession session : BPSessions.allCases()) {
            QAction *action
                = menu->addAction(HealthLogModel::keyedText("health.session.", BPSessions.rawValue(session)));
            action->setCheckable(true);
            action->setChecked(session == m_model->session());
            connect(action, &QAction::triggered, this, [this, session] { m_model->chooseSession(session); });
        }
        if (m_model->sessionTouched()) {
            menu->addSeparator();
            connect(menu->addAction(AppLocalization::string("health.session.autoReset")), &QAction::triggered, this,
                [this] { m_model->resetSession(); });
        }
    });
    m_sessionButton->setMenu(menu);
    return m_sessionButton;
}

QWidget *HealthLogView::buildScanBlock()
{
    m_scanHost = new QWidget;
    m_scanHost->setObjectName(QStringLiteral("health.scan"));
    auto *layout = ToolScreenCanvas::section(m_scanHost, 10);

    m_photoPreview = new QLabel(m_scanHost);
    m_photoPreview->setObjectName(QStringLiteral("health.photo.preview"));
    m_photoPreview->setAlignment(Qt::AlignCenter);
    m_photoPreview->setAccessibleName(AppLocalization::string("health.photo.preview"));
    layout->addWidget(m_photoPreview);

    m_photoActions = new QWidget(m_scanHost);
    auto *actions = new QHBoxLayout(m_photoActions);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(16);
    actions->addStretch(1);
    const QString actionStyle = QStringLiteral("QToolButton, QPushButton { border: none; color: %1; font-weight: 600; }"
                                               "QToolButton::menu-indicator { image: none; }")
                                    .arg(colorName(HealthLogModel::accent()));
    auto *rotate = new QPushButton(SystemSymbols::icon(QStringLiteral("rotate.right")),
        AppLocalization::string("scan.crop.rotate"), m_photoActions);
    rotate->setObjectName(QStringLiteral("health.photo.rotate"));
    rotate->setCursor(Qt::PointingHandCursor);
    rotate->setStyleSheet(actionStyle);
    connect(rotate, &QPushButton::clicked, m_model, &HealthLogModel::rotatePhoto);
    actions->addWidget(rotate);
    m_regionButton = new QToolButton(m_photoActions);
    m_regionButton->setObjectName(QStringLiteral("health.photo.region"));
    m_regionButton->setText(AppLocalization::string("health.photo.selectRegion"));
    m_regionButton->setIcon(SystemSymbols::icon(QStringLiteral("crop")));
    m_regionButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_regionButton->setPopupMode(QToolButton::InstantPopup);
    m_regionButton->setCursor(Qt::PointingHandCursor);
    m_regionButton->setStyleSheet(actionStyle);
    auto *regions = new QMenu(m_regionButton);
    connect(regions->addAction(AppLocalization::string("health.photo.screen")), &QAction::triggered, this,
        [this] { m_model->chooseRegion(std::nullopt); });
    for (const InputField field : {InputField::systolic, InputField::diastolic, InputField::pulse})
        connect(regions->addAction(HealthLogModel::keyedText("health.", InputFields.rawValue(field))),
            &QAction::triggered, this, [this, field] { m_model->chooseRegion(field); });
    m_regionButton->setMenu(regions);
    actions->addWidget(m_regionButton);
    actions->addStretch(1);
    layout->addWidget(m_photoActions);

    m_photoPicker = new QPushButton(m_scanHost);
    m_photoPicker->setObjectName(QStringLiteral("health.photo.picker"));
    m_photoPicker->setCursor(Qt::PointingHandCursor);
    m_photoPicker->setFont(ComponentFont::sized(13, QFont::DemiBold));
    m_photoPicker->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 10px;"
                       " padding: 9px; }")
            .arg(colorName(AppTheme::canvas()), colorName(HealthLogModel::accent())));
    connect(m_photoPicker, &QPushButton::clicked, this, &HealthLogView::pickPhoto);
    layout->addWidget(m_photoPicker);

    auto *statusRow = new QHBoxLayout;
    statusRow->setSpacing(8);
    m_photoSpinner = new ActivitySpinner(AppTheme::mutedInk(), 14, m_scanHost);
    statusRow->addWidget(m_photoSpinner, 0, Qt::AlignTop);
    m_photoStatus = plainLabel(m_scanHost, 12.5, AppTheme::mutedInk());
    m_photoStatus->setObjectName(QStringLiteral("health.photo.status"));
    statusRow->addWidget(m_photoStatus, 1);
    layout->addLayout(statusRow);
    return m_scanHost;
}

void HealthLogView::pickPhoto()
{
    PhotoPickerDialog::Request request;
    request.texts
        = PlatformTexts::photoPicker(QStringLiteral("photo-picker.choose"), QStringLiteral("photo-picker.cancel"));
    PhotoPickerDialog::pick(this, request, [this](const QStringList &paths) {
        if (!paths.isEmpty())
            m_model->loadPhoto(paths.first());
    });
}

void HealthLogView::refreshScanBlock()
{
    const HealthMetric metric = m_model->metric();
    m_scanHost->setVisible(metric != HealthMetric::weight);
    const std::optional<QImage> &preview = m_model->previewImage();
    m_photoPreview->setVisible(preview.has_value());
    m_photoActions->setVisible(preview.has_value());
    m_regionButton->setVisible(metric == HealthMetric::bloodPressure);
    if (preview && preview->cacheKey() != m_shownPhoto) {
        m_shownPhoto = preview->cacheKey();
        // At most 180 points high, rounded like the cards.
        const qreal ratio = devicePixelRatioF();
        const QSize bounds(qMax(1, m_scanHost->width()), 180);
        const QSize fitted = preview->size().scaled(bounds, Qt::KeepAspectRatio);
        QPixmap rounded(fitted * ratio);
        rounded.fill(Qt::transparent);
        {
            QPainter painter(&rounded);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            QPainterPath clip;
            clip.addRoundedRect(QRectF(QPointF(), QSizeF(fitted * ratio)), 12 * ratio, 12 * ratio);
            painter.setClipPath(clip);
            painter.drawImage(QRectF(QPointF(), QSizeF(fitted * ratio)), *preview);
        }
        rounded.setDevicePixelRatio(ratio);
        m_photoPreview->setPixmap(rounded);
    } else if (!preview) {
        m_shownPhoto = 0;
        m_photoPreview->clear();
    }
    m_photoPicker->setText(AppLocalization::string(preview ? "health.photo.retake" : "health.photo.choose"));
    const bool reading = m_model->recognitionRequest().has_value();
    m_photoSpinner->setVisible(reading);
    if (reading)
        m_photoStatus->setText(AppLocalization::string("health.photo.recognizing"));
    else if (const auto key = m_model->ocrMessageKey())
        m_photoStatus->setText(HealthLogModel::keyedText("health.", *key));
    else
        m_photoStatus->setText(AppLocalization::string("health.photo.manualHint"));

    // The crop editor covers the window while a crop is asked for.
    if (const auto &crop = m_model->photoCrop(); crop && !m_cropEditor) {
        m_cropEditor = new QuadCropView(
            crop->image, DocumentQuad::fullImage(), DocumentFilterMode::original, QUuid::createUuid(),
            ScanMode::document, [this](const QImage &image) { m_model->confirmCrop(image); }, {},
            [this] { m_model->cancelCrop(); }, window());
        m_cropEditor->show();
        m_cropEditor->raise();
        m_cropEditor->setFocus();
    } else if (!crop && m_cropEditor) {
        QuadCropView *editor = m_cropEditor;
        m_cropEditor.clear();
        editor->hide();
        editor->deleteLater();
    }
}

QWidget *HealthLogView::buildEntryCard()
{
    QVBoxLayout *layout = nullptr;
    m_entryCard = cardFrame(QStringLiteral("health-entry-form"), 14, &layout, nullptr);

    // Blood pressure: three inputs in a row, and the keyboard step under them.
    m_pressureRow = new QWidget(m_entryCard);
    auto *pressureLayout = ToolScreenCanvas::section(m_pressureRow, 8);
    auto *pressureInputs = new QHBoxLayout;
    pressureInputs->setSpacing(10);
    pressureInputs->addWidget(buildInput(InputField::systolic, AppLocalization::string("health.systolic"),
                                  QStringLiteral("mmHg"), QStringLiteral("120"), 22, true),
        1, Qt::AlignTop);
    pressureInputs->addWidget(buildInput(InputField::diastolic, AppLocalization::string("health.diastolic"),
                                  QStringLiteral("mmHg"), QStringLiteral("80"), 22, true),
        1, Qt::AlignTop);
    pressureInputs->addWidget(
        buildInput(InputField::pulse, AppLocalization::string("health.pulse"),
            AppLocalization::string("health.unit.pulse"), AppLocalization::string("health.optional"), 15, true),
        1, Qt::AlignTop);
    pressureLayout->addLayout(pressureInputs);
    m_nextButton = new QPushButton(AppLocalization::string("health.input.next"), m_pressureRow);
    m_nextButton->setObjectName(QStringLiteral("health.keyboard.next"));
    m_nextButton->setFocusPolicy(Qt::NoFocus);
    m_nextButton->setCursor(Qt::PointingHandCursor);
    connect(m_nextButton, &QPushButton::clicked, this, [this] { m_model->nextStep(); });
    pressureLayout->addWidget(m_nextButton, 0, Qt::AlignRight);
    layout->addWidget(m_pressureRow);

    // Glucose: value and unit, then the timing.
    m_glucoseRows = new QWidget(m_entryCard);
    auto *glucoseLayout = ToolScreenCanvas::section(m_glucoseRows, 14);
    auto *valueRow = new QHBoxLayout;
    valueRow->setSpacing(10);
    valueRow->addWidget(buildInput(InputField::glucose, AppLocalization::string("health.glucose.value"),
                            QStringLiteral("mmol/L"), QStringLiteral("5.6"), 22, true),
        1, Qt::AlignTop);
    auto *unitColumn = new QVBoxLayout;
    unitColumn->setSpacing(5);
    unitColumn->addWidget(caption(AppLocalization::string("health.glucose.unit"), m_glucoseRows));
    auto *unitPicker = new QWidget(m_glucoseRows);
    m_unitGroup = segmentedPicker(
        QStringLiteral("health-glucose-unit"), {QStringLiteral("mmol/L"), QStringLiteral("mg/dL")}, unitPicker);
    unitPicker->setAccessibleName(AppLocalization::string("health.glucose.unit"));
    onSegmentChosen(m_unitGroup, this, [this](int id) { m_model->setGlucoseUnit(GlucoseUnit(id)); });
    unitColumn->addWidget(unitPicker);
    unitColumn->addStretch(1);
    valueRow->addLayout(unitColumn, 1);
    glucoseLayout->addLayout(valueRow);
    glucoseLayout->addWidget(caption(AppLocalization::string("health.glucose.timing"), m_glucoseRows));
    auto *timingPicker = new QWidget(m_glucoseRows);
    QStringList timings;
    for (const GlucoseTiming timing : GlucoseTimings.allCases())
        timings << HealthLogModel::keyedText("health.glucose.timing.", GlucoseTimings.rawValue(timing));
    m_timingGroup = segmentedPicker(QStringLiteral("health-glucose-timing"), timings, timingPicker);
    timingPicker->setAccessibleName(AppLocalization::string("health.glucose.timing"));
    onSegmentChosen(m_timingGroup, this, [this](int id) { m_model->setGlucoseTiming(GlucoseTiming(id)); });
    glucoseLayout->addWidget(timingPicker);
    layout->addWidget(m_glucoseRows);

    // Weight: one input and its unit.
    m_weightRow = new QWidget(m_entryCard);
    auto *weightLayout = ToolScreenCanvas::section(m_weightRow, 5);
    weightLayout->addWidget(caption(AppLocalization::string("health.weight.value"), m_weightRow));
    auto *weightInputRow = new QHBoxLayout;
    weightInputRow->setSpacing(8);
    QWidget *weightInput = buildInput(InputField::weight, AppLocalization::string("health.weight.value"),
        QStringLiteral("kg"), QStringLiteral("65.0"), 22, false);
    weightInput->setMaximumWidth(140);
    weightInputRow->addWidget(weightInput);
    QLabel *kilograms = plainLabel(m_weightRow, 13, AppTheme::mutedInk(), QFont::Medium);
    kilograms->setObjectName(QStringLiteral("health.unit.weight"));
    kilograms->setText(QStringLiteral("kg"));
    weightInputRow->addWidget(kilograms);
    weightInputRow->addStretch(1);
    weightLayout->addLayout(weightInputRow);
    layout->addWidget(m_weightRow);

    // Time of the measurement.
    auto *timeColumn = new QVBoxLayout;
    timeColumn->setSpacing(5);
    timeColumn->addWidget(caption(AppLocalization::string("health.time"), m_entryCard));
    m_time = new QDateTimeEdit(m_entryCard);
    m_time->setObjectName(QStringLiteral("health.time"));
    m_time->setAccessibleName(AppLocalization::string("health.time"));
    m_time->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
    m_time->setCalendarPopup(true);
    m_time->setMinimumDateTime(QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    m_time->setMaximumDateTime(QDateTime(QDate(9999, 12, 31), QTime(23, 59)));
    connect(m_time, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime &time) {
        QDateTime kept = m_model->measuredAt();
        // Seconds stay as they were; the editor shows minutes.
        kept.setDate(time.date());
        kept.setTime(QTime(time.time().hour(), time.time().minute(), kept.time().second()));
        m_model->setMeasuredAt(kept);
    });
    timeColumn->addWidget(m_time, 0, Qt::AlignLeft);
    layout->addLayout(timeColumn);

    // Session, blood pressure only.
    m_sessionRow = buildSessionSelector();
    layout->addWidget(m_sessionRow, 0, Qt::AlignLeft);

    // Note.
    auto *noteColumn = new QVBoxLayout;
    noteColumn->setSpacing(5);
    noteColumn->addWidget(caption(AppLocalization::string("health.note"), m_entryCard));
    m_note = new QLineEdit(m_entryCard);
    m_note->setObjectName(QStringLiteral("health.note"));
    m_note->setAccessibleName(AppLocalization::string("health.note"));
    m_note->setPlaceholderText(AppLocalization::string("health.note.placeholder"));
    m_note->setMinimumHeight(48);
    QColor outline = AppTheme::ink();
    outline.setAlphaF(0.1f);
    m_note->setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: 12px; padding: 0 10px; }")
            .arg(colorName(AppTheme::canvas()), colorName(outline)));
    connect(m_note, &QLineEdit::textEdited, m_model, &HealthLogModel::setNote);
    noteColumn->addWidget(m_note);
    layout->addLayout(noteColumn);

    // The photo scan block, blood pressure and glucose only.
    layout->addWidget(buildScanBlock());

    m_error = plainLabel(m_entryCard, 12.5, SystemColors::red());
    m_error->setObjectName(QStringLiteral("health.error"));
    layout->addWidget(m_error);

    m_editRow = new QWidget(m_entryCard);
    auto *editLayout = new QHBoxLayout(m_editRow);
    editLayout->setContentsMargins(0, 0, 0, 0);
    QLabel *localOnly = plainLabel(m_editRow, 12, AppTheme::mutedInk());
    localOnly->setText(AppLocalization::string("health.edit.localOnly"));
    editLayout->addWidget(localOnly, 1);
    auto *cancel = new QPushButton(AppLocalization::string("health.edit.cancel"), m_editRow);
    cancel->setObjectName(QStringLiteral("health.edit.cancel"));
    cancel->setCursor(Qt::PointingHandCursor);
    connect(cancel, &QPushButton::clicked, m_model, &HealthLogModel::cancelEdit);
    editLayout->addWidget(cancel);
    layout->addWidget(m_editRow);

    m_save = new PrimaryToolActionButton(
        AppLocalization::string("health.save"), QStringLiteral("plus.circle.fill"), HealthLogModel::accent(),
        [this] { m_model->save(); }, m_entryCard);
    m_save->setObjectName(QStringLiteral("health.save"));
    layout->addWidget(m_save);

    m_banner = plainLabel(m_entryCard, 12.5, AppTheme::mutedInk());
    m_banner->setObjectName(QStringLiteral("health.banner"));
    layout->addWidget(m_banner);
    return m_entryCard;
}

QWidget *HealthLogView::buildOverviewCard()
{
    QVBoxLayout *layout = nullptr;
    QWidget *card = cardFrame(QStringLiteral("health-overview"), 12, &layout, nullptr);
    auto *header = new QHBoxLayout;
    QLabel *title = plainLabel(card, 14, AppTheme::ink(), QFont::Bold);
    title->setWordWrap(false);
    title->setText(AppLocalization::string("health.overview"));
    header->addWidget(title);
    header->addStretch(1);
    auto *picker = new QWidget(card);
    m_rangeGroup = segmentedPicker(QStringLiteral("health-range"),
        {AppLocalization::string("health.range.7"), AppLocalization::string("health.range.30")}, picker);
    picker->setFixedWidth(190);
    picker->setAccessibleName(AppLocalization::string("health.overview"));
    onSegmentChosen(m_rangeGroup, this, [this](int id) { m_model->setRange(id == 0 ? 7 : 30); });
    header->addWidget(picker);
    layout->addLayout(header);
    m_overviewSections = ToolScreenCanvas::section(new QWidget(card), 12);
    layout->addWidget(m_overviewSections->parentWidget());
    return card;
}

QWidget *HealthLogView::buildTrendCard()
{
    QVBoxLayout *layout = nullptr;
    QWidget *card = cardFrame(QStringLiteral("health-trend"), 10, &layout, nullptr);
    m_trendSections = ToolScreenCanvas::section(new QWidget(card), 10);
    layout->addWidget(m_trendSections->parentWidget());
    return card;
}

void HealthLogView::rebuildReview()
{
    check(m_rangeGroup, m_model->range() == 30 ? 1 : 0);

    ToolScreenCanvas::discardSections(m_overviewSections);
    QWidget *overviewHost = m_overviewSections->parentWidget();
    const HealthOverview overview = m_model->overview();
    if (overview.isEmpty) {
        m_overviewSections->addWidget(emptyHint(AppLocalization::string("health.empty"), overviewHost));
    } else {
        auto *gridHost = new QWidget(overviewHost);
        auto *grid = new QGridLayout(gridHost);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(9);
        for (int i = 0; i < overview.tiles.size(); ++i)
            grid->addWidget(statTile(overview.tiles.at(i), gridHost), i / 2, i % 2);
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
        m_overviewSections->addWidget(gridHost);
        for (const HealthVerdictRow &row : overview.rows)
            m_overviewSections->addWidget(verdictRow(row, overviewHost));
        QLabel *note = plainLabel(overviewHost, 11, AppTheme::mutedInk());
        note->setObjectName(QStringLiteral("health-overview-note"));
        note->setText(overview.note);
        m_overviewSections->addWidget(note);
    }

    ToolScreenCanvas::discardSections(m_trendSections);
    QWidget *trendHost = m_trendSections->parentWidget();
    const HealthTrend trend = m_model->trend();
    auto *titleRow = new QHBoxLayout;
    QLabel *title = plainLabel(trendHost, 14, AppTheme::ink(), QFont::Bold);
    title->setWordWrap(false);
    title->setText(AppLocalization::string("health.trend"));
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    QLabel *unit = plainLabel(trendHost, 11, AppTheme::mutedInk(), QFont::Medium);
    unit->setObjectName(QStringLiteral("health.trend.unit"));
    unit->setWordWrap(false);
    unit->setText(trend.unit);
    titleRow->addWidget(unit);
    auto *titleHost = new QWidget(trendHost);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleHost->setLayout(titleRow);
    m_trendSections->addWidget(titleHost);

    if (m_model->metric() == HealthMetric::bloodPressure) {
        auto *picker = new QWidget(trendHost);
        QButtonGroup *group = segmentedPicker(QStringLiteral("health.trend.metric"),
            {AppLocalization::string("health.metric.bloodPressure"), AppLocalization::string("health.pulse")}, picker);
        picker->setAccessibleName(AppLocalization::string("health.trend.metric"));
        check(group, m_model->showPulseTrend() ? 1 : 0);
        onSegmentChosen(group, this, [this](int id) { m_model->setShowPulseTrend(id == 1); });
        m_trendSections->addWidget(picker);
    } else if (m_model->metric() == HealthMetric::bloodGlucose) {
        m_trendSections->addWidget(buildGlucoseFilter(trendHost), 0, Qt::AlignLeft);
    }

    if (trend.points.isEmpty()) {
        QLabel *empty = plainLabel(trendHost, 12.5, AppTheme::mutedInk());
        empty->setObjectName(QStringLiteral("health.trend.empty"));
        empty->setText(AppLocalization::string("health.trend.empty"));
        empty->setContentsMargins(0, 20, 0, 20);
        m_trendSections->addWidget(empty);
        return;
    }
    auto *chart = new HealthMetricChart(trend.points, trend.showsSecondary, trend.minimumSpan,
        HealthReview::primaryColor(), HealthReview::secondaryColor(), QMarginsF(34, 12, 8, 22), trendHost);
    chart->setObjectName(QStringLiteral("health.trend.chart"));
    chart->setAccessibleName(AppLocalization::string("health.trend"));
    chart->setAccessibleDescription(
        AppLocalization::plural(QStringLiteral("health.count.format"), trend.points.size()));
    m_trendSections->addWidget(chart);
    auto *legendHost = new QWidget(trendHost);
    auto *legend = new QHBoxLayout(legendHost);
    legend->setContentsMargins(0, 0, 0, 0);
    legend->setSpacing(14);
    for (const auto &[color, label] : trend.legend) {
        auto *item = new QHBoxLayout;
        item->setSpacing(5);
        auto *dot = new QLabel(legendHost);
        QPixmap circle(QSize(14, 14));
        circle.fill(Qt::transparent);
        {
            QPainter painter(&circle);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            painter.drawEllipse(QRectF(0, 0, 14, 14));
        }
        circle.setDevicePixelRatio(2.0);
        dot->setPixmap(circle);
        item->addWidget(dot);
        QLabel *text = plainLabel(legendHost, 11, AppTheme::mutedInk());
        text->setWordWrap(false);
        text->setText(label);
        item->addWidget(text);
        legend->addLayout(item);
    }
    legend->addStretch(1);
    m_trendSections->addWidget(legendHost);
    QLabel *caption = plainLabel(trendHost, 11, AppTheme::mutedInk());
    caption->setObjectName(QStringLiteral("health.trend.caption"));
    caption->setText(trend.caption);
    m_trendSections->addWidget(caption);
}

QWidget *HealthLogView::buildGlucoseFilter(QWidget *parent)
{
    auto *filter = new QToolButton(parent);
    filter->setObjectName(QStringLiteral("health.trend.glucoseFilter"));
    filter->setPopupMode(QToolButton::InstantPopup);
    filter->setCursor(Qt::PointingHandCursor);
    filter->setStyleSheet(QStringLiteral("QToolButton { border: none; } QToolButton::menu-indicator { image: none; }"));
    auto *row = new QHBoxLayout(filter);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(6);
    const std::optional<GlucoseTiming> timing = m_model->glucoseTrendTiming();
    const QString name = timing ? HealthLogModel::keyedText("health.glucose.timing.", GlucoseTimings.rawValue(*timing))
                                : AppLocalization::string("health.trend.all");
    QLabel *label = plainLabel(filter, 12, AppTheme::ink(), QFont::DemiBold);
    label->setWordWrap(false);
    label->setText(name);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(label);
    QLabel *chevron = plainLabel(filter, 12, AppTheme::ink());
    chevron->setPixmap(SystemSymbols::tinted(QStringLiteral("chevron.down"), 12, AppTheme::ink(), devicePixelRatioF()));
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(chevron);
    filter->setFixedSize(row->sizeHint());
    filter->setAccessibleName(name);
    auto *menu = new QMenu(filter);
    connect(menu->addAction(AppLocalization::string("health.trend.all")), &QAction::triggered, this,
        [this] { m_model->setGlucoseTrendTiming(std::nullopt); });
    for (const GlucoseTiming each : GlucoseTimings.allCases())
        connect(menu->addAction(HealthLogModel::keyedText("health.glucose.timing.", GlucoseTimings.rawValue(each))),
            &QAction::triggered, this, [this, each] { m_model->setGlucoseTrendTiming(each); });
    filter->setMenu(menu);
    return filter;
}

// A secondary button of the data card: full width on the canvas colour, red when destructive.
QPushButton *HealthLogView::secondaryButton(const QString &name, const char *title, bool destructive, QWidget *parent)
{
    auto *button = new QPushButton(AppLocalization::string(title), parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(ComponentFont::sized(12.5, QFont::DemiBold));
    const QColor text = destructive ? SystemColors::red() : AppTheme::ink();
    QColor faded = text;
    faded.setAlphaF(0.45f);
    QColor ground = AppTheme::canvas();
    QColor fadedGround = ground;
    fadedGround.setAlphaF(0.45f);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 10px; padding: 9px; }"
                       "QPushButton:disabled { background: %3; color: %4; }")
            .arg(colorName(ground), colorName(text), colorName(fadedGround), colorName(faded)));
    return button;
}

QWidget *HealthLogView::buildDataCard()
{
    QVBoxLayout *layout = nullptr;
    QWidget *card = cardFrame(QStringLiteral("health-data"), 12, &layout, nullptr);
    QLabel *title = plainLabel(card, 14, AppTheme::ink(), QFont::Bold);
    title->setText(AppLocalization::string("health.data"));
    layout->addWidget(title);

    // The system health store, while there is one.
    m_healthKitBlock = new QWidget(card);
    auto *block = ToolScreenCanvas::section(m_healthKitBlock, 8);
    QLabel *blockTitle = plainLabel(m_healthKitBlock, 12.5, AppTheme::ink(), QFont::DemiBold);
    blockTitle->setText(AppLocalization::string("health.healthkit.title"));
    block->addWidget(blockTitle);
    auto *blockButtons = new QHBoxLayout;
    blockButtons->setSpacing(8);
    m_healthKitImport = secondaryButton(
        QStringLiteral("health.healthkit.import"), "health.healthkit.import", false, m_healthKitBlock);
    connect(m_healthKitImport, &QPushButton::clicked, m_model, &HealthLogModel::importFromHealthKit);
    blockButtons->addWidget(m_healthKitImport);
    m_healthKitAuthorize = secondaryButton(
        QStringLiteral("health.healthkit.authorize"), "health.healthkit.authorize", false, m_healthKitBlock);
    connect(m_healthKitAuthorize, &QPushButton::clicked, m_model, &HealthLogModel::authorizeHealthKit);
    blockButtons->addWidget(m_healthKitAuthorize);
    block->addLayout(blockButtons);
    auto *syncRow = new QHBoxLayout;
    QLabel *syncLabel = plainLabel(m_healthKitBlock, 12.5, AppTheme::ink());
    syncLabel->setText(AppLocalization::string("health.healthkit.syncToggle"));
    syncRow->addWidget(syncLabel, 1);
    m_syncSwitch = new ToggleSwitch(HealthLogModel::accent(), m_healthKitBlock);
    m_syncSwitch->setObjectName(QStringLiteral("health.healthkit.syncToggle"));
    m_syncSwitch->setAccessibleName(AppLocalization::string("health.healthkit.syncToggle"));
    connect(m_syncSwitch, &ToggleSwitch::clicked, m_model, &HealthLogModel::setSyncToHealthKit);
    syncRow->addWidget(m_syncSwitch);
    block->addLayout(syncRow);
    QLabel *blockNote = plainLabel(m_healthKitBlock, 11, AppTheme::mutedInk());
    blockNote->setText(AppLocalization::string("health.healthkit.note"));
    block->addWidget(blockNote);
    auto *divider = new QFrame(m_healthKitBlock);
    divider->setFrameShape(QFrame::HLine);
    QColor line = AppTheme::ink();
    line.setAlphaF(0.08f);
    divider->setStyleSheet(QStringLiteral("QFrame { color: %1; }").arg(colorName(line)));
    block->addWidget(divider);
    layout->addWidget(m_healthKitBlock);
    connect(&m_model->healthKit(), &HealthKitService::stateChanged, this, &HealthLogView::refresh);

    auto *exports = new QHBoxLayout;
    exports->setSpacing(8);
    m_exportJSON = secondaryButton(QStringLiteral("health.export.json"), "health.export.json", false, card);
    connect(m_exportJSON, &QPushButton::clicked, this, [this] {
        m_model->exportJSON();
        shareExport(m_exportJSON);
    });
    exports->addWidget(m_exportJSON);
    m_exportCSV = secondaryButton(QStringLiteral("health.export.csv"), "health.export.csv", false, card);
    connect(m_exportCSV, &QPushButton::clicked, this, [this] {
        m_model->exportCSV();
        shareExport(m_exportCSV);
    });
    exports->addWidget(m_exportCSV);
    layout->addLayout(exports);

    auto *files = new QHBoxLayout;
    files->setSpacing(8);
    QPushButton *import = secondaryButton(QStringLiteral("health.import"), "health.import", false, card);
    connect(import, &QPushButton::clicked, this, &HealthLogView::chooseImport);
    files->addWidget(import);
    m_clear = secondaryButton(QStringLiteral("health.clear"), "health.clear", true, card);
    connect(m_clear, &QPushButton::clicked, this, &HealthLogView::askToClear);
    files->addWidget(m_clear);
    layout->addLayout(files);

    m_sample = secondaryButton(QStringLiteral("health.sample.load"), "health.sample.load", false, card);
    connect(m_sample, &QPushButton::clicked, m_model, &HealthLogModel::loadSampleData);
    layout->addWidget(m_sample);
    QLabel *backup = plainLabel(card, 11.5, AppTheme::mutedInk());
    backup->setText(AppLocalization::string("health.backup"));
    layout->addWidget(backup);
    m_storeError = plainLabel(card, 11.5, SystemColors::red());
    m_storeError->setObjectName(QStringLiteral("health.data.error"));
    layout->addWidget(m_storeError);
    connect(&m_model->store(), &HealthStore::lastErrorChanged, this, &HealthLogView::refresh);
    return card;
}

void HealthLogView::chooseImport()
{
    m_model->setShowImporter(true);
    FileDialogs::FilesRequest request;
    request.title = AppLocalization::string("health.import");
    request.nameFilter = AppLocalization::string("health.import.filter") + QStringLiteral(" (*.json *.csv *.txt)");
    request.objectName = QStringLiteral("health-import-dialog");
    FileDialogs::chooseFile(
        this, request,
        [this](const QString &path) {
            m_model->setShowImporter(false);
            m_model->handleImport(path);
        },
        [this] { m_model->setShowImporter(false); });
}

void HealthLogView::shareExport(QWidget *anchor)
{
    if (!m_model->isShowingShare() || !m_model->exportURL())
        return;
    ShareSheet::popUnder({*m_model->exportURL()}, anchor, this);
    m_model->setShowingShare(false);
}

QWidget *HealthLogView::buildTimelineCard()
{
    QVBoxLayout *layout = nullptr;
    QWidget *card = cardFrame(QStringLiteral("health-timeline"), 10, &layout, nullptr);
    auto *titleRow = new QHBoxLayout;
    QLabel *title = plainLabel(card, 14, AppTheme::ink(), QFont::Bold);
    title->setWordWrap(false);
    title->setText(AppLocalization::string("health.timeline"));
    titleRow->addWidget(title);
    m_badge = new QLabel(card);
    m_badge->setObjectName(QStringLiteral("health.timeline.count"));
    m_badge->setFont(ComponentFont::sized(11.5, QFont::Bold));
    m_badge->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 9px; padding: 1px 7px; }")
                               .arg(colorName(AppTheme::canvas()), colorName(AppTheme::mutedInk())));
    titleRow->addWidget(m_badge);
    titleRow->addStretch(1);
    layout->addLayout(titleRow);

    m_emptyHint = emptyHint(AppLocalization::string("health.empty"), card);
    m_emptyHint->setObjectName(QStringLiteral("health.empty"));
    layout->addWidget(m_emptyHint);

    m_timeline = new HealthTimelineList(m_model->store(), card);
    connect(m_timeline, &HealthTimelineList::editRequested, m_model, &HealthLogModel::beginEdit);
    connect(m_timeline, &HealthTimelineList::deleteRequested, this, &HealthLogView::askToDelete);
    connect(m_timeline->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &index) {
        if (index.isValid()) {
            const QRect row = m_timeline->visualRect(index);
            const QPoint centre = m_timeline->viewport()->mapTo(m_scroll->widget(), row.center());
            m_scroll->ensureVisible(centre.x(), centre.y(), 0, row.height());
        }
    });
    layout->addWidget(m_timeline);
    return card;
}

void HealthLogView::askToDelete(const HealthEntry &entry)
{
    m_model->requestDelete(entry);
    MessageBoxes::show(this, QMessageBox::Warning, AppLocalization::string("health.delete.confirm"), QString(),
        QMessageBox::Yes | QMessageBox::Cancel,
        {{QMessageBox::Yes, AppLocalization::string("health.delete")},
            {QMessageBox::Cancel, AppLocalization::string("health.cancel")}},
        [this](QMessageBox::StandardButton button) {
            if (button == QMessageBox::Yes)
                m_model->confirmDelete();
            else
                m_model->cancelDelete();
        });
}

void HealthLogView::askToClear()
{
    m_model->setShowClearConfirm(true);
    MessageBoxes::show(this, QMessageBox::Warning, AppLocalization::string("health.clear.confirm"), QString(),
        QMessageBox::Yes | QMessageBox::Cancel,
        {{QMessageBox::Yes, AppLocalization::string("health.clear")},
            {QMessageBox::Cancel, AppLocalization::string("health.cancel")}},
        [this](QMessageBox::StandardButton button) {
            if (button == QMessageBox::Yes)
                m_model->confirmClear();
            else
                m_model->setShowClearConfirm(false);
        });
}

bool HealthLogView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        for (auto it = m_inputs.cbegin(); it != m_inputs.cend(); ++it)
            if (it.value() == watched)
                m_model->setFocusedField(it.key());
    } else if (event->type() == QEvent::FocusOut) {
        const auto field = m_model->focusedField();
        if (field && m_inputs.value(*field) == watched && !QApplication::focusWidget())
            m_model->setFocusedField(std::nullopt);
    }
    return QWidget::eventFilter(watched, event);
}

void HealthLogView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_model->applySessionIfNeeded();
    refresh();
}

void HealthLogView::refresh()
{
    const HealthMetric metric = m_model->metric();
    check(m_metricGroup, int(metric));
    for (QAbstractButton *button : m_metricGroup->buttons())
        button->setEnabled(!m_model->editingEntry());
    m_pressureRow->setVisible(metric == HealthMetric::bloodPressure);
    m_glucoseRows->setVisible(metric == HealthMetric::bloodGlucose);
    m_weightRow->setVisible(metric == HealthMetric::weight);
    for (auto it = m_inputs.cbegin(); it != m_inputs.cend(); ++it)
        if (it.value()->text() != m_model->text(it.key()))
            it.value()->setText(m_model->text(it.key()));
    const bool milligrams = m_model->glucoseUnit() == GlucoseUnit::mgdL;
    check(m_unitGroup, int(m_model->glucoseUnit()));
    check(m_timingGroup, int(m_model->glucoseTiming()));
    m_glucoseUnitLabel->setText(milligrams ? QStringLiteral("mg/dL") : QStringLiteral("mmol/L"));
    m_inputs.value(InputField::glucose)->setPlaceholderText(milligrams ? QStringLiteral("100") : QStringLiteral("5.6"));
    m_nextButton->setVisible(m_model->hasNextStep());
    if (const auto field = m_model->focusedField()) {
        QLineEdit *input = m_inputs.value(*field);
        if (input->isVisible() && !input->hasFocus())
            input->setFocus(Qt::TabFocusReason);
    }

    const QDateTime shown = m_model->measuredAt();
    if (m_time->dateTime().date() != shown.date() || m_time->time().hour() != shown.time().hour()
        || m_time->time().minute() != shown.time().minute()) {
        const QSignalBlocker blocker(m_time);
        m_time->setDateTime(shown);
    }
    m_sessionRow->setVisible(metric == HealthMetric::bloodPressure);
    refreshSession();
    if (m_note->text() != m_model->note())
        m_note->setText(m_model->note());
    refreshScanBlock();

    m_error->setVisible(m_model->errorKey().has_value());
    if (const auto key = m_model->errorKey())
        m_error->setText(HealthLogModel::keyedText("health.", *key));
    m_editRow->setVisible(m_model->editingEntry().has_value());
    m_save->setTitle(AppLocalization::string(m_model->editingEntry() ? "health.edit.save" : "health.save"));
    m_save->setActionDisabled(!m_model->canSave());
    m_banner->setVisible(m_model->banner().has_value());
    m_banner->setText(m_model->banner().value_or(QString()));

    const bool available = m_model->showsHealthKitBlock();
    m_healthKitBlock->setVisible(available);
    const bool working = m_model->healthKit().isWorking();
    m_healthKitImport->setEnabled(!working);
    m_healthKitAuthorize->setEnabled(!working);
    m_syncSwitch->setChecked(m_model->syncToHealthKit());
    m_exportJSON->setEnabled(m_model->canExportJSON());
    m_exportCSV->setEnabled(m_model->canExportCSV());
    m_clear->setEnabled(m_model->canClear());
    m_sample->setVisible(m_model->showsSampleButton());
    const std::optional<QString> storeError = m_model->storeErrorText();
    m_storeError->setVisible(storeError.has_value());
    m_storeError->setText(storeError.value_or(QString()));

    const qsizetype count = m_model->store().entries().size();
    m_badge->setText(QString::number(count));
    m_emptyHint->setVisible(count == 0);
    m_timeline->setVisible(count > 0);
}

void HealthLogView::refreshSession()
{
    const QString session = HealthLogModel::keyedText("health.session.", BPSessions.rawValue(m_model->session()));
    const QString state
        = AppLocalization::string(m_model->sessionTouched() ? "health.session.manual" : "health.session.estimated");
    m_sessionValue->setText(session);
    m_sessionState->setText(state);
    m_sessionButton->setFixedSize(m_sessionButton->layout()->sizeHint());
    m_sessionButton->setAccessibleName(
        QStringList {AppLocalization::string("health.session"), session, state}.join(QStringLiteral(", ")));
}

void HealthLogView::scrollToEntryCard()
{
    QScrollBar *bar = m_scroll->verticalScrollBar();
    const int top = m_entryCard->mapTo(m_scroll->widget(), QPoint()).y();
    auto *animation = new QPropertyAnimation(bar, "value", this);
    animation->setDuration(250);
    animation->setEasingCurve(QEasingCurve::InOutCubic);
    animation->setEndValue(qBound(bar->minimum(), top, bar->maximum()));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

#include "moc_HealthLogView.cpp"
