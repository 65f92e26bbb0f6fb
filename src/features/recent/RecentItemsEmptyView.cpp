#include "features/recent/RecentItemsEmptyView.h"

#include <algorithm>

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "core/models/ToolDefinition.h"
#include "features/recent/RecentFileDescription.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"

using AppTheme::rgba;

namespace {

struct QuickTool
{
    const char *id;
    QString fallbackTitle;
    const char *symbol;
    QColor color;
};

QPushButton *quickToolCard(const QuickTool &tool, const std::function<void(const QString &)> &openTool, QWidget *parent)
{
    const QString id = QString::fromLatin1(tool.id);
    const auto entry = ToolDefinition::lookup(id);
    const QString title = entry ? AppLocalization::string(entry->titleKey) : tool.fallbackTitle;
    auto *card = new QPushButton(parent);
    card->setObjectName(QStringLiteral("recent-quick-tool.") + id);
    card->setAccessibleName(title);
    card->setCursor(Qt::PointingHandCursor);
    card->setMinimumHeight(60);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    card->setStyleSheet(QStringLiteral("QPushButton { background: white; border: 1px solid %1; border-radius: 16px; }"
                                       "QPushButton:hover { border-color: %2; }")
                            .arg(rgba(AppTheme::ink(), 15), rgba(tool.color, 120)));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(10);
    auto *tile = new QLabel(card);
    tile->setFixedSize(36, 36);
    tile->setAlignment(Qt::AlignCenter);
    tile->setPixmap(SystemSymbols::tinted(QString::fromLatin1(tool.symbol), 18, tool.color, card->devicePixelRatioF()));
    tile->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px; border: none;").arg(rgba(tool.color, 31)));
    tile->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(tile);
    auto *label = new QLabel(title, card);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    label->setStyleSheet(
        QStringLiteral("color: %1; border: none; background: transparent;").arg(AppTheme::ink().name()));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(label, 1);
    // A push button does not size itself by a layout of its own.
    card->setMinimumSize(std::max(240, row->sizeHint().width()), row->sizeHint().height());
    QObject::connect(card, &QPushButton::clicked, card, [openTool, id] {
        if (openTool)
            openTool(id);
    });
    return card;
}

} // namespace

RecentItemsEmptyView::RecentItemsEmptyView(std::function<void(const QString &toolID)> openTool, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("recent-empty-state"));
    const QColor accent = RecentFileDescription::screenAccent();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    column->addSpacing(30);

    auto *circle = new QLabel(this);
    circle->setFixedSize(90, 90);
    circle->setAlignment(Qt::AlignCenter);
    circle->setPixmap(SystemSymbols::tinted(QStringLiteral("folder.badge.gearshape"), 38, accent, devicePixelRatioF()));
    circle->setStyleSheet(QStringLiteral("background: %1; border-radius: 45px;").arg(rgba(accent, 20)));
    column->addWidget(circle, 0, Qt::AlignHCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    auto *title = new QLabel(AppLocalization::string(QStringLiteral("还没有处理文件")), this);
    title->setObjectName(QStringLiteral("recent-empty-title"));
    title->setAlignment(Qt::AlignHCenter);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    title->setFont(titleFont);
    title->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::ink().name()));
    texts->addWidget(title);
    auto *message = new QLabel(
        AppLocalization::string(QStringLiteral("完成一次处理后，结果会保存在此设备，并显示在这里。")), this);
    message->setAlignment(Qt::AlignHCenter);
    message->setWordWrap(true);
    message->setContentsMargins(32, 0, 32, 0);
    message->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::mutedInk().name()));
    texts->addWidget(message);
    column->addLayout(texts);

    auto *tools = new QWidget(this);
    tools->setMinimumWidth(560);
    tools->setMaximumWidth(620);
    auto *toolsColumn = new QVBoxLayout(tools);
    toolsColumn->setContentsMargins(24, 0, 24, 0);
    toolsColumn->setSpacing(12);
    auto *header = new QLabel(AppLocalization::string(QStringLiteral("recent.quick-tools")), tools);
    QFont headerFont = header->font();
    headerFont.setWeight(QFont::DemiBold);
    header->setFont(headerFont);
    header->setContentsMargins(4, 0, 4, 0);
    header->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::mutedInk().name()));
    toolsColumn->addWidget(header);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    const QuickTool quickTools[] = {
        {"scan-ocr", AppLocalization::string(QStringLiteral("tool.scan-ocr.title")), "doc.text.viewfinder",
            QColor(0x00, 0x7a, 0xff)},
        {"background-replacement", AppLocalization::string(QStringLiteral("tool.background-replacement.title")),
            "person.crop.rectangle.fill", QColor(0x30, 0xb0, 0xc7)},
        {"pdf-compress", AppLocalization::string(QStringLiteral("tool.pdf-compress.title")),
            "arrow.down.right.and.arrow.up.left", QColor(0x58, 0x56, 0xd6)},
        {"collage", AppLocalization::string(QStringLiteral("tool.collage.title")), "square.grid.2x2",
            QColor(0xaf, 0x52, 0xde)},
    };
    int index = 0;
    for (const QuickTool &tool : quickTools) {
        grid->addWidget(quickToolCard(tool, openTool, tools), index / 2, index % 2);
        ++index;
    }
    toolsColumn->addLayout(grid);
    column->addWidget(tools, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

#include "moc_RecentItemsEmptyView.cpp"
