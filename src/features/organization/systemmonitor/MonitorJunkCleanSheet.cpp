#include "features/organization/systemmonitor/MonitorJunkCleanSheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/AccessibleClick.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/DashboardWidgets.h"

namespace {

using namespace DashboardWidgets;

QFrame *line(QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setFrameShape(QFrame::HLine);
    frame->setFrameShadow(QFrame::Plain);
    frame->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::rgba(primary(), 30)));
    return frame;
}

QWidget *detailCard(
    const QString &icon, const QColor &iconColor, const QString &title, const QString &content, QWidget *parent)
{
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("monitor.junk.card"));
    card->setStyleSheet(QStringLiteral("QFrame#monitor\\.junk\\.card { background: %1; border-radius: 8px; }")
                            .arg(AppTheme::rgba(primary(), 10)));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(10);
    QLabel *glyph = symbol(icon, 15, iconColor, card);
    glyph->setFixedSize(20, 20);
    glyph->setAlignment(Qt::AlignCenter);
    row->addWidget(glyph, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(text(title, 12, QFont::Bold, AppTheme::ink(), card));
    QLabel *body = text(content, 11, QFont::Normal, AppTheme::mutedInk(), card);
    body->setWordWrap(true);
    texts->addWidget(body);
    row->addLayout(texts, 1);
    return card;
}

} // namespace

MonitorJunkCleanSheet::MonitorJunkCleanSheet(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("monitor.junk-sheet"));
    setWindowModality(Qt::WindowModal);
    setWindowTitle(AppLocalization::string(QStringLiteral("monitor.junk.title")));
    setMinimumWidth(500);
    setMaximumWidth(540);
    // Drawn on the window's own background, edged so it stands apart where no frame is drawn.
    setStyleSheet(
        QStringLiteral("QDialog#monitor\\.junk-sheet { border: 1px solid %1; }").arg(AppTheme::rgba(primary(), 40)));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 22, 22, 22);
    layout->setSpacing(18);

    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    QLabel *badgeIcon = symbol(QStringLiteral("trash.fill"), 20, purple(), this);
    badgeIcon->setFixedSize(44, 44);
    badgeIcon->setAlignment(Qt::AlignCenter);
    badgeIcon->setStyleSheet(QStringLiteral("background: %1; border-radius: 22px;").arg(AppTheme::rgba(purple(), 38)));
    header->addWidget(badgeIcon);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(3);
    titles->addWidget(
        text(AppLocalization::string(QStringLiteral("monitor.junk.title")), 15, QFont::Bold, AppTheme::ink(), this));
    QLabel *subtitle = text(AppLocalization::string(QStringLiteral("monitor.junk.subtitle")), 12, QFont::Normal,
        AppTheme::mutedInk(), this);
    subtitle->setWordWrap(true);
    titles->addWidget(subtitle);
    header->addLayout(titles, 1);
    auto *safety = new QLabel(this);
    safety->setTextFormat(Qt::PlainText);
    safety->setText(AppLocalization::string(QStringLiteral("monitor.junk.badge")));
    safety->setFont(ComponentFont::sized(11, QFont::DemiBold));
    safety->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 10px; padding: 4px 8px;")
                              .arg(green().name(), AppTheme::rgba(green(), 26)));
    header->addWidget(safety, 0, Qt::AlignVCenter);
    layout->addLayout(header);
    layout->addWidget(line(this));

    auto *cards = new QVBoxLayout;
    cards->setSpacing(10);
    cards->addWidget(detailCard(QStringLiteral("magnifyingglass.circle.fill"), purple(),
        AppLocalization::string(QStringLiteral("monitor.junk.what.title")),
        AppLocalization::string(QStringLiteral("monitor.junk.what.body")), this));
    cards->addWidget(detailCard(QStringLiteral("shield.lefthalf.filled"), green(),
        AppLocalization::string(QStringLiteral("monitor.junk.safe.title")),
        AppLocalization::string(QStringLiteral("monitor.junk.safe.body")), this));
    cards->addWidget(detailCard(QStringLiteral("lightbulb.fill"), blue(),
        AppLocalization::string(QStringLiteral("monitor.junk.when.title")),
        AppLocalization::string(QStringLiteral("monitor.junk.when.body")), this));
    layout->addLayout(cards);
    layout->addWidget(line(this));

    m_box = new QPushButton(AppLocalization::string(QStringLiteral("monitor.junk.remember")), this);
    m_box->setObjectName(QStringLiteral("monitor.junk.remember"));
    m_box->setAccessibleName(m_box->text());
    m_box->setCheckable(true);
    AccessibleClick::route(m_box);
    m_box->setFlat(true);
    m_box->setCursor(Qt::PointingHandCursor);
    m_box->setFont(ComponentFont::sized(12));
    m_box->setIconSize(QSize(15, 15));
    m_box->setStyleSheet(
        QStringLiteral("QPushButton { border: none; background: transparent; color: %1; text-align: left; }")
            .arg(AppTheme::ink().name()));
    connect(m_box, &QPushButton::clicked, this, &MonitorJunkCleanSheet::toggleRememberChoice);
    auto *boxRow = new QHBoxLayout;
    boxRow->addWidget(m_box);
    boxRow->addStretch(1);
    layout->addLayout(boxRow);
    updateBox();

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    auto *cancel = new QPushButton(AppLocalization::string(QStringLiteral("common.cancel")), this);
    cancel->setObjectName(QStringLiteral("monitor.junk.cancel"));
    cancel->setAccessibleName(cancel->text());
    cancel->setFont(ComponentFont::sized(13, QFont::Medium));
    cancel->setCursor(Qt::PointingHandCursor);
    cancel->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 8px; padding: 9px; }")
            .arg(AppTheme::mutedInk().name(), AppTheme::rgba(primary(), 20)));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *go = new QPushButton(
        SystemSymbols::tinted(QStringLiteral("arrow.right.circle.fill"), 13, Qt::white, devicePixelRatioF()),
        AppLocalization::string(QStringLiteral("monitor.junk.go")), this);
    go->setObjectName(QStringLiteral("monitor.junk.go"));
    go->setAccessibleName(go->text());
    go->setFont(ComponentFont::sized(13, QFont::Bold));
    go->setCursor(Qt::PointingHandCursor);
    go->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; border-radius: 8px; padding: 9px; "
                                     "background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %1, stop:1 %2); }")
                          .arg(purple().name(), AppTheme::rgba(blue(), 217)));
    connect(go, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(cancel, 1);
    buttons->addWidget(go, 1);
    layout->addLayout(buttons);
    // Wrapped texts are shown in full: the sheet is as tall as its width needs.
    setMinimumHeight(layout->totalHeightForWidth(minimumWidth()));
}

void MonitorJunkCleanSheet::toggleRememberChoice()
{
    m_remember = !m_remember;
    updateBox();
}

void MonitorJunkCleanSheet::updateBox()
{
    m_box->setChecked(m_remember);
    const QColor color = m_remember ? AppTheme::teal() : AppTheme::mutedInk();
    m_box->setIcon(
        SystemSymbols::tinted(m_remember ? QStringLiteral("checkmark.square.fill") : QStringLiteral("square"), 15,
            color, devicePixelRatioF()));
}

#include "moc_MonitorJunkCleanSheet.cpp"
