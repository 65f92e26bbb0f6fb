#include "features/enhancement/collage/CollageView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

#include "core/localization/AppLocalization.h"
#include "shared/components/PhotoToolSections.h"
#include "features/enhancement/collage/CollageState.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/MediaImportFeedbackBanner.h"
#include "shared/components/PhotoPickerCard.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingResultCard.h"
#include "shared/components/TintedSegments.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolSurfaceCard.h"
#include "shared/components/ToolWaitHost.h"

namespace {

QString formatted(const char *key, const QVariantList &arguments)
{
    return AppLocalization::format(QString::fromUtf8(key), arguments);
}

QColor cardBlue()
{
    return AppTheme::accent(ToolCategory::enhancement);
}

QPixmap tile(const QImage &picture, int side)
{
    const QImage filled = picture.scaled(QSize(side, side), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return QPixmap::fromImage(filled.copy((filled.width() - side) / 2, (filled.height() - side) / 2, side, side));
}

} // namespace

CollageView::CollageView(ProcessingHistoryStore &history, QWidget *parent)
    : QWidget(parent)
    , m_state(new CollageState(history, this))
    , m_error(this, QStringLiteral("collage-error"), [this] { m_state->dismissError(); })
{
    setObjectName(QStringLiteral("collage-view"));
    setWindowTitle(AppLocalization::string("tool.collage.title"));
    const auto [content, column] = ToolScreenCanvas::content(this, {20, 20, 20, 120}, 20);
    column->addWidget(new ToolScreenHero(AppLocalization::string("tool.collage.title"),
        AppLocalization::string("collage.hero.subtitle"), QStringLiteral("square.grid.2x2"), ToolCategory::enhancement,
        std::nullopt, content));
    m_picker = new PhotoPickerCard(AppLocalization::string("collage.select"), QString(), AppTheme::teal(), content);
    m_picker->setObjectName(QStringLiteral("collage-picker"));
    connect(m_picker, &PhotoPickerCard::clicked, this, &CollageView::choosePhotos);
    column->addWidget(m_picker);
    m_banner = new MediaImportFeedbackBanner(std::nullopt, content);
    column->addWidget(m_banner);
    std::tie(m_sections, m_results, m_waitHost) = PhotoToolSections::finishColumn(this, content, column);
    connect(m_state, &CollageState::changed, this, &CollageView::refresh);
    refresh();
}

CollageView::~CollageView() = default;

void CollageView::choosePhotos()
{
    if (m_state->isBusy())
        return;
    PhotoToolSections::pickPhotos(
        this, CollageState::maximumPictures, [this](const QStringList &paths) { m_state->load(paths); });
}

QWidget *CollageView::buildLiveSection(QWidget *parent)
{
    auto *section = new QWidget(parent);
    section->setObjectName(QStringLiteral("collage-live"));
    QVBoxLayout *column = ToolScreenCanvas::section(section, 8);
    auto *header = new QHBoxLayout;
    auto *symbol = new QLabel(section);
    symbol->setPixmap(SystemSymbols::tinted(QStringLiteral("square.grid.2x2"), 13, cardBlue(), devicePixelRatioF()));
    header->addWidget(symbol);
    header->addWidget(plainTextLabel(AppLocalization::string("collage.live.title"),
                          ComponentFont::footnote(QFont::DemiBold), cardBlue(), section),
        1);
    header->addWidget(plainTextLabel(
        CollageTemplates::title(m_state->collageTemplate()), ComponentFont::sized(11), AppTheme::mutedInk(), section));
    column->addLayout(header);
    m_liveImage = new QLabel(section);
    m_liveImage->setObjectName(QStringLiteral("collage-live-image"));
    m_liveImage->setAlignment(Qt::AlignCenter);
    if (const std::optional<QImage> &image = m_state->liveCollageImage()) {
        const QImage fitted = image->scaled(QSize(600, 280), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        m_liveImage->setPixmap(QPixmap::fromImage(fitted));
    }
    column->addWidget(m_liveImage);
    return section;
}

QWidget *CollageView::buildStrip(QWidget *parent)
{
    auto *card = new ToolSurfaceCard(cardBlue(), parent);
    card->setObjectName(QStringLiteral("collage-strip"));
    card->setContentPadding(14);
    card->contentLayout()->setSpacing(8);
    card->contentLayout()->addWidget(plainTextLabel(AppLocalization::string("collage.reorder.title"),
        ComponentFont::subheadline(QFont::DemiBold), AppTheme::ink(), card));
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    const std::vector<QImage> &previews = m_state->previews();
    for (int index = 0; index < int(previews.size()); ++index) {
        auto *tileWidget = new QWidget(card);
        tileWidget->setObjectName(QStringLiteral("collage-tile-%1").arg(index));
        auto *column = new QVBoxLayout(tileWidget);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        auto *picture = new QLabel(tileWidget);
        picture->setFixedSize(58, 58);
        picture->setPixmap(tile(previews[size_t(index)], 58));
        auto *badge = new QLabel(QString::number(index + 1), picture);
        badge->setObjectName(QStringLiteral("collage-badge-%1").arg(index));
        badge->setFont(ComponentFont::sized(10, QFont::Bold));
        badge->setAlignment(Qt::AlignCenter);
        badge->setFixedSize(18, 18);
        badge->setStyleSheet(QStringLiteral("color: white; background: rgba(0, 0, 0, 153); border-radius: 9px;"));
        badge->move(58 - 20, 2);
        column->addWidget(picture, 0, Qt::AlignHCenter);
        auto *moves = new QHBoxLayout;
        moves->setSpacing(4);
        if (index > 0) {
            auto *left = new QToolButton(tileWidget);
            left->setObjectName(QStringLiteral("collage-left-%1").arg(index));
            left->setIcon(
                QIcon(SystemSymbols::tinted(QStringLiteral("chevron.left"), 12, AppTheme::ink(), devicePixelRatioF())));
            left->setAccessibleName(AppLocalization::string("long-image.move-up"));
            connect(left, &QToolButton::clicked, this, [this, index] { m_state->moveLeft(index); });
            moves->addWidget(left);
        }
        if (index + 1 < int(previews.size())) {
            auto *right = new QToolButton(tileWidget);
            right->setObjectName(QStringLiteral("collage-right-%1").arg(index));
            right->setIcon(QIcon(
                SystemSymbols::tinted(QStringLiteral("chevron.right"), 12, AppTheme::ink(), devicePixelRatioF())));
            right->setAccessibleName(AppLocalization::string("long-image.move-down"));
            connect(right, &QToolButton::clicked, this, [this, index] { m_state->moveRight(index); });
            moves->addWidget(right);
        }
        column->addLayout(moves);
        row->addWidget(tileWidget);
    }
    row->addStretch(1);
    auto *stripContent = new QWidget;
    stripContent->setLayout(row);
    auto *scroll = new QScrollArea(card);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(stripContent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The card shows through.
    scroll->viewport()->setAutoFillBackground(false);
    stripContent->setAutoFillBackground(false);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedHeight(stripContent->sizeHint().height() + 16);
    card->contentLayout()->addWidget(scroll);
    return card;
}

QWidget *CollageView::buildControls(QWidget *parent)
{
    auto *card = new ToolSurfaceCard(cardBlue(), parent);
    card->setObjectName(QStringLiteral("collage-controls"));
    card->contentLayout()->setSpacing(14);
    card->contentLayout()->addWidget(plainTextLabel(AppLocalization::string("collage.template.section"),
        ComponentFont::subheadline(QFont::DemiBold), AppTheme::ink(), card));
    QStringList titles;
    for (const CollageTemplate collageTemplate : CollageTemplates::allCases())
        titles << CollageTemplates::title(collageTemplate);
    card->contentLayout()->addLayout(
        tintedSegments(titles, int(m_state->collageTemplate()), QStringLiteral("collage-template"), cardBlue(), this,
            card, [this](int id) { m_state->setTemplate(CollageTemplate(id)); }));
    // Both sliders move in steps of 2: their values are doubled.
    const struct
    {
        const char *key;
        const char *name;
        double value;
        int steps;
        QPointer<QLabel> *label;
        void (CollageState::*set)(double);
    } groups[] = {
        {"collage.spacing.format", "collage-spacing", m_state->spacing(), 20, &m_spacingLabel,
            &CollageState::setSpacing},
        {"collage.corner-radius.format", "collage-corner-radius", m_state->cornerRadius(), 18, &m_radiusLabel,
            &CollageState::setCornerRadius},
    };
    for (const auto &group : groups) {
        QLabel *label = plainTextLabel(formatted(group.key, {qint64(std::trunc(group.value))}),
            ComponentFont::subheadline(QFont::Medium), AppTheme::ink(), card);
        label->setObjectName(QString::fromLatin1(group.name) + QStringLiteral("-label"));
        *group.label = label;
        auto *slider = new QSlider(Qt::Horizontal, card);
        slider->setObjectName(QString::fromLatin1(group.name));
        slider->setRange(0, group.steps);
        slider->setValue(int(std::lround(group.value / 2)));
        const char *key = group.key;
        const auto set = group.set;
        connect(slider, &QSlider::valueChanged, this, [this, label, key, set](int step) {
            m_adjusting = true;
            std::invoke(set, m_state, step * 2.0);
            m_adjusting = false;
            label->setText(formatted(key, {qint64(step * 2)}));
        });
        auto *box = new QVBoxLayout;
        box->setSpacing(6);
        box->addWidget(label);
        box->addWidget(slider);
        card->contentLayout()->addLayout(box);
    }
    QLabel *hint = plainTextLabel(m_state->collageTemplate() == CollageTemplate::poster
            ? AppLocalization::string("collage.hint.poster")
            : AppLocalization::string("collage.hint.grid"),
        ComponentFont::footnote(), AppTheme::mutedInk(), card);
    hint->setObjectName(QStringLiteral("collage-hint"));
    card->contentLayout()->addWidget(hint);
    return card;
}

void CollageView::rebuild()
{
    PhotoToolSections::discard(m_sections);
    QWidget *host = m_picker->parentWidget();
    QList<QWidget *> sections;
    if (!m_state->previews().empty())
        sections << buildLiveSection(host) << buildStrip(host);
    if (!m_state->inputPaths().isEmpty()) {
        sections << buildControls(host);
        auto *button = new PrimaryToolActionButton(
            m_state->isProcessing() ? AppLocalization::string("collage.processing")
                                    : AppLocalization::string("collage.action"),
            QStringLiteral("square.grid.2x2"), AppTheme::teal(), [this] { m_state->render(); }, host);
        button->setObjectName(QStringLiteral("collage-run"));
        button->setActionDisabled(m_state->isProcessing());
        sections << button;
    }
    for (QWidget *section : sections) {
        m_sections->addWidget(section);
        section->show();
    }
}

void CollageView::refresh()
{
    const int count = int(m_state->inputPaths().size());
    m_picker->setTitle(
        count > 0 ? AppLocalization::string("collage.replace") : AppLocalization::string("collage.select"));
    m_picker->setSubtitle(AppLocalization::format(QStringLiteral("collage.selected-count.format"), {count}));
    m_banner->setFeedback(m_state->importFeedback());
    // The sections stand while only the settings' values or the live picture change, so a
    // dragged slider stays under the pointer.
    const QString structure = m_state->inputPaths().join(QLatin1Char('\n'))
        + QStringLiteral("|%1|%2|%3|%4")
              .arg(int(m_state->collageTemplate()))
              .arg(int(m_state->isProcessing()))
              .arg(QString())
              .arg(int(m_state->liveCollageImage().has_value()));
    if (m_adjusting || structure == m_structure) {
        if (m_liveImage && m_state->liveCollageImage())
            m_liveImage->setPixmap(QPixmap::fromImage(
                m_state->liveCollageImage()->scaled(QSize(600, 280), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    } else {
        m_structure = structure;
        rebuild();
    }
    if (m_state->resultPath() != m_shownResult) {
        m_shownResult = m_state->resultPath();
        PhotoToolSections::discard(m_results);
        if (m_shownResult) {
            auto *card = new ProcessingResultCard(
                {*m_shownResult}, AppLocalization::string("collage.result-title"), std::nullopt,
                [this] { m_state->render(); }, {}, m_picker->parentWidget());
            card->setObjectName(QStringLiteral("collage-result"));
            m_results->addWidget(card);
            card->show();
        }
    }
    m_waitHost->toolWaiting(m_state->isBusy());
    PhotoToolSections::showError(m_error, m_state->error());
}

#include "moc_CollageView.cpp"
