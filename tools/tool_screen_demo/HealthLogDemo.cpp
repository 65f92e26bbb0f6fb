#include "HealthLogDemo.h"

#include <QDateTime>
#include <QMainWindow>
#include <QTimer>

#include "core/services/HealthStore.h"
#include "features/health/HealthLogView.h"
#include "platform/settings/NotificationCenter.h"

int openHealthLogDemo(QMainWindow &window, const QStringList &arguments)
{
    HealthStore::shared().seedSampleData(QDateTime::currentDateTime());
    NotificationCenter::defaultCenter().post(NotificationCenter::openTool, QString::fromLatin1(HealthLogView::toolID));
    auto *timer = new QTimer(&window);
    timer->setInterval(150);
    QObject::connect(timer, &QTimer::timeout, &window, [&window, timer, arguments] {
        auto *screen = window.findChild<HealthLogView *>();
        if (!screen || !screen->isVisible())
            return;
        timer->stop();
        HealthLogModel &model = screen->model();
        if (arguments.contains(QStringLiteral("edit"))) {
            for (const HealthEntry &entry : HealthStore::shared().entries())
                if (entry.metric == HealthMetric::bloodPressure) {
                    model.beginEdit(entry);
                    break;
                }
        } else if (arguments.contains(QStringLiteral("glucose"))) {
            model.setMetric(HealthMetric::bloodGlucose);
            model.setGlucoseTiming(GlucoseTiming::afterMeal);
            model.setText(InputField::glucose, QStringLiteral("7,8"));
        } else {
            model.setText(InputField::systolic, QStringLiteral("126"));
            model.setText(InputField::diastolic, QStringLiteral("81"));
        }
    });
    timer->start();
    return 0;
}
