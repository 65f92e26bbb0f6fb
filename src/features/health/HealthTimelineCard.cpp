/*
 * Builds the timeline card and connects its list to the log model. An edit request goes straight
 * to the model, while a delete request first passes through a confirmation. refresh() brings the
 * badge, the hint and the list's visibility in line with the store; the constructor does not call
 * it, so the owner has to do so before the card is shown and after the entries change.
 */
#include "features/health/HealthTimelineCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "features/health/HealthCardParts.h"
#include "features/health/HealthLogModel.h"
#include "features/health/HealthTimelineList.h"
#include "platform/ui/MessageBoxes.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"

HealthTimelineCard::HealthTimelineCard(HealthLogModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    QWidget *card = this;
    QVBoxLayout *layout = HealthCardParts::cardLayout(card, QStringLiteral("health-timeline"), 10);
    auto *titleRow = new QHBoxLayout;
    QLabel *title = HealthCardParts::plainLabel(card, 14, AppTheme::ink(), QFont::Bold);
    title->setWordWrap(false);
    title->setText(AppLocalization::string("health.timeline"));
    titleRow->addWidget(title);
    m_badge = new QLabel(card);
    m_badge->setObjectName(QStringLiteral("health.timeline.count"));
    m_badge->setFont(ComponentFont::sized(11.5, QFont::Bold));
    m_badge->setStyleSheet(
        QStringLiteral("QLabel { background: %1; color: %2; border-radius: 9px; padding: 1px 7px; }")
            .arg(HealthCardParts::colorName(AppTheme::canvas()), HealthCardParts::colorName(AppTheme::mutedInk())));
    titleRow->addWidget(m_badge);
    titleRow->addStretch(1);
    layout->addLayout(titleRow);

    m_emptyHint = HealthCardParts::emptyHint(AppLocalization::string("health.empty"), card);
    m_emptyHint->setObjectName(QStringLiteral("health.empty"));
    layout->addWidget(m_emptyHint);

    // The list reads the store directly and follows its changes by itself; refresh() just shows or
    // hides it.
    m_timeline = new HealthTimelineList(m_model.store(), card);
    connect(m_timeline, &HealthTimelineList::editRequested, &m_model, &HealthLogModel::beginEdit);
    connect(m_timeline, &HealthTimelineList::deleteRequested, this, &HealthTimelineCard::askToDelete);
    layout->addWidget(m_timeline);
}

void HealthTimelineCard::askToDelete(const HealthEntry &entry)
{
    // Comes before the question because confirmDelete() and cancelDelete() take no entry: the
    // model has to know by then which one is meant.
    m_model.requestDelete(entry);
    MessageBoxes::confirmDestructive(
        this, AppLocalization::string("health.delete"), AppLocalization::string("health.delete.confirm"),
        AppLocalization::string("health.delete"),
        [this](QMessageBox::StandardButton button) {
            // Any answer other than Yes withdraws the request, so it does not stay pending in the
            // model.
            if (button == QMessageBox::Yes)
                m_model.confirmDelete();
            else
                m_model.cancelDelete();
        },
        AppLocalization::string("health.cancel"));
}

void HealthTimelineCard::refresh()
{
    // Counts the entries of all metrics, not those of the metric being viewed.
    const qsizetype count = m_model.store().entries().size();
    m_badge->setText(QString::number(count));
    // The two conditions are opposites, so either the hint or the list is visible, never both.
    m_emptyHint->setVisible(count == 0);
    m_timeline->setVisible(count > 0);
}

#include "moc_HealthTimelineCard.cpp"
