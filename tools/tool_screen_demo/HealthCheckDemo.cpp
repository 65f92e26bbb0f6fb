/*
 * Brings the home screen's health check to a finished state, one step per tick of a poll. It waits
 * for the dashboard, clicks the toggle until the card exists, starts the check once, and waits for
 * it to end. Only then does it scroll to the card and, if asked, open the review.
 */
#include "HealthCheckDemo.h"

#include <QCheckBox>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

#include "features/home/MacHealthCheckCard.h"
#include "features/home/MacHealthCheckModel.h"
#include "features/home/HealthCheckReview.h"
#include "features/home/MacHomeDashboardView.h"

int openHealthCheckDemo(QMainWindow &window, const QStringList &arguments)
{
    const bool review = arguments.contains(QStringLiteral("review"));
    auto *poll = new QTimer(&window);
    poll->setInterval(100);
    QObject::connect(poll, &QTimer::timeout, &window, [&window, poll, review] {
        auto *dashboard = window.findChild<MacHomeDashboardView *>();
        if (!dashboard || !dashboard->isVisible())
            return;
        MacHealthCheckModel &model = dashboard->healthModel();
        auto *card = window.findChild<MacHealthCheckCard *>();
        if (!card) {
            // The card is looked up afresh on the next tick, so the click need not create it at
            // once.
            if (auto *toggle = dashboard->findChild<QPushButton *>(QStringLiteral("dashboard.health-toggle")))
                toggle->click();
            return;
        }
        // The property marks that the check was started; without it, a finished check would be
        // started again on each tick.
        if (!dashboard->property("demoStarted").toBool()) {
            dashboard->setProperty("demoStarted", true);
            model.start();
            return;
        }
        if (model.running())
            return;
        poll->stop();
        // Climbs from the card to the nearest scroll area around it.
        for (QWidget *up = card->parentWidget(); up; up = up->parentWidget()) {
            if (auto *area = qobject_cast<QScrollArea *>(up)) {
                area->ensureWidgetVisible(card, 0, 0);
                break;
            }
        }
        if (!review)
            return;
        card->openReview();
        if (HealthCheckReview *sheet = card->review()) {
            int ticked = 0;
            for (QCheckBox *tick : sheet->findChildren<QCheckBox *>(QStringLiteral("health.review.tick"))) {
                // Clicks the first two boxes in the order findChildren returns them, and passes
                // over the rest.
                if (ticked++ < 2)
                    tick->click();
            }
        }
    });
    poll->start();
    return 0;
}
