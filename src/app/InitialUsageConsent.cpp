#include "app/InitialUsageConsent.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include "core/analytics/UsageAnalyticsService.h"
#include "core/localization/AppLocalization.h"
#include "platform/ui/MessageBoxes.h"

namespace InitialUsageConsent {

void claim(QWidget *window, UsageAnalyticsService &analytics)
{
    if (!analytics.needsConsentChoice() || analytics.initialPromptClaimed)
        return;
    analytics.initialPromptClaimed = true;
    const QString allow = QStringLiteral("analytics.launch.allow");
    const QString decline = QStringLiteral("analytics.launch.decline");
    QPointer<UsageAnalyticsService> service(&analytics);
    // Consent is given only by choosing Allow: Return and Escape decline.
    MessageBoxes::show(
        window, QMessageBox::Question, AppLocalization::string(QStringLiteral("analytics.confirm.title")),
        AppLocalization::string(QStringLiteral("analytics.launch.summary")), QMessageBox::Yes | QMessageBox::No,
        {{QMessageBox::Yes, AppLocalization::string(allow)}, {QMessageBox::No, AppLocalization::string(decline)}},
        [service](QMessageBox::StandardButton button) {
            if (service)
                service->setEnabled(button == QMessageBox::Yes);
        },
        QMessageBox::No);
    if (!window)
        return;
    const QList<QMessageBox *> boxes = window->findChildren<QMessageBox *>();
    if (boxes.isEmpty())
        return;
    QMessageBox *box = boxes.constLast();
    box->setObjectName(QStringLiteral("analytics.consent"));
    if (QAbstractButton *button = box->button(QMessageBox::Yes))
        button->setObjectName(allow);
    if (QAbstractButton *button = box->button(QMessageBox::No))
        button->setObjectName(decline);
}

} // namespace InitialUsageConsent
