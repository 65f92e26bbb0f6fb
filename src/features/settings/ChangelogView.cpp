/*
 * Turns the state's day groups into widgets, replacing everything under m_content at each change
 * instead of patching it. Showing the view reloads the state, the state signals, and the signal
 * runs rebuild, which puts either an empty notice or a scrolling column into the outer layout. For
 * each group rebuild calls dayCard, which in turn calls entryRow for each entry. Texts are looked
 * up while the widgets are built, so a rebuild is also what puts the screen into a new language.
 */
#include "features/settings/ChangelogView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "features/settings/SettingsParts.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolSurfaceCard.h"

namespace {

QColor badgeColour(ChangelogEntryType type)
{
    switch (type) {
    case ChangelogEntryType::feature:
        return AppTheme::controlBlue();
    case ChangelogEntryType::fix:
        return QColor::fromRgbF(0.96f, 0.58f, 0.16f);
    case ChangelogEntryType::improvement:
        break;
    }
    // Improvements leave the switch for this line, as would a value outside the enumerators, so
    // each path returns a colour.
    return AppTheme::teal();
}

} // namespace

ChangelogView::ChangelogView(QWidget *parent)
    : QWidget(parent)
    , m_state(new ChangelogState(this))
{
    setObjectName(QStringLiteral("changelog.screen"));
    ToolScreenCanvas::paint(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(m_state, &ChangelogState::changed, this, &ChangelogView::rebuild);
    // Nothing has been read yet, so this first build shows the empty notice until the show event
    // loads the notes.
    rebuild();
}

void ChangelogView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The reload emits changed, which runs rebuild before this handler returns, so the notes are
    // in place when the view is first painted.
    m_state->reload();
}

void ChangelogView::rebuild()
{
    // deleteLater leaves the old content alive until control is back in the event loop. Hiding it
    // first makes the layout skip it, so old and new content never share the space.
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    const QList<ChangelogDayGroup> groups = m_state->groups();
    if (groups.isEmpty()) {
        auto *empty = new QWidget(this);
        empty->setObjectName(QStringLiteral("changelog.empty"));
        auto *emptyLayout = new QVBoxLayout(empty);
        emptyLayout->setSpacing(12);
        emptyLayout->addStretch(1);
        emptyLayout->addWidget(
            tintedSymbolLabel(QStringLiteral("clock.arrow.circlepath"), 40, AppTheme::mutedInk(), empty), 0,
            Qt::AlignHCenter);
        auto *label = plainTextLabel(AppLocalization::string(QStringLiteral("changelog.empty")),
            ComponentFont::subheadline(), AppTheme::mutedInk(), empty);
        label->setAlignment(Qt::AlignHCenter);
        emptyLayout->addWidget(label);
        emptyLayout->addStretch(1);
        m_content = empty;
    } else {
        auto *column = new QWidget;
        auto *columnLayout = new QVBoxLayout(column);
        columnLayout->setContentsMargins(20, 20, 20, 68);
        columnLayout->setSpacing(16);
        for (const ChangelogDayGroup &group : groups)
            columnLayout->addWidget(dayCard(group, column));
        columnLayout->addStretch(1);
        auto *scroll = ToolScreenCanvas::scrollArea(column, this);
        scroll->setObjectName(QStringLiteral("changelog.list"));
        scroll->setAccessibleName(AppLocalization::string(QStringLiteral("changelog.nav.title")));
        m_content = scroll;
    }
    layout()->addWidget(m_content);
}

QWidget *ChangelogView::dayCard(const ChangelogDayGroup &group, QWidget *parent)
{
    auto *card = new ToolSurfaceCard(AppTheme::teal(), parent);
    card->setObjectName(QStringLiteral("changelog.day"));
    card->setContentPadding(18);
    QVBoxLayout *layout = card->contentLayout();
    layout->setSpacing(14);
    layout->addWidget(plainTextLabel(group.date, ComponentFont::headline(), AppTheme::ink(), card));
    // first() needs a group with at least one entry. The id marks where the dividers go: above
    // each entry whose id differs from the first one's, so three entries with distinct ids get two
    // lines.
    const QString firstID = group.entries.first().id();
    for (const ChangelogEntry &entry : group.entries) {
        if (entry.id() != firstID) {
            QFrame *line = settingsDivider(card);
            line->setObjectName(QStringLiteral("changelog.divider"));
            layout->addWidget(line);
        }
        layout->addWidget(entryRow(entry, card));
    }
    return card;
}

QWidget *ChangelogView::entryRow(const ChangelogEntry &entry, QWidget *parent)
{
    const ChangelogEntryType type = ChangelogStore::type(entry.typeRawValue);
    const QColor colour = badgeColour(type);
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("changelog.entry"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto *badge = new QLabel(AppLocalization::string(ChangelogStore::typeKey(type)), row);
    badge->setObjectName(QStringLiteral("changelog.badge"));
    // Set explicitly because a QLabel otherwise guesses the format and could treat a text with
    // tags as rich text.
    badge->setTextFormat(Qt::PlainText);
    badge->setFont(ComponentFont::sized(11, QFont::DemiBold));
    badge->setProperty("badgeColour", colour);
    // The background is the text's own colour at alpha 31 of 255, about 12 %.
    badge->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 9px; padding: 4px 8px;")
                             .arg(colour.name(), AppTheme::rgba(colour, 31)));
    badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout->addWidget(badge, 0, Qt::AlignTop);
    auto *body = plainTextLabel(ChangelogStore::text(entry, AppLocalization::currentLanguageCode()),
        ComponentFont::subheadline(), AppTheme::ink(), row);
    body->setObjectName(QStringLiteral("changelog.text"));
    layout->addWidget(body, 1);
    // Badge and text are joined into one name, so a screen reader can announce the whole entry
    // from the row.
    row->setAccessibleName(
        AppLocalization::format(QStringLiteral("common.label-value.format"), {badge->text(), body->text()}));
    return row;
}

#include "moc_ChangelogView.cpp"
