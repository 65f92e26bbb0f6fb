/*
 * Posts the request to open the review tool, then polls until its view is visible and starts the
 * scan once. The start is remembered in a property on the view, so later ticks go on to the
 * selection. The function returns before any of this has happened.
 */
#include "BlurReviewDemo.h"

#include <QMainWindow>
#include <QTimer>

#include "features/organization/photoreview/BlurPhotoReviewView.h"
#include "platform/settings/NotificationCenter.h"

int openBlurReviewDemo(QMainWindow &window, const QStringList &arguments)
{
    const bool select = arguments.contains(QStringLiteral("select"));
    NotificationCenter::defaultCenter().post(
        NotificationCenter::openTool, QString::fromLatin1(BlurPhotoReviewView::toolID));
    auto *poll = new QTimer(&window);
    poll->setInterval(100);
    QObject::connect(poll, &QTimer::timeout, &window, [&window, poll, select] {
        auto *view = window.findChild<BlurPhotoReviewView *>();
        if (!view || !view->isVisible())
            return;
        BlurReviewController &controller = view->controller();
        if (!view->property("demoStarted").toBool()) {
            view->setProperty("demoStarted", true);
            controller.scan();
            return;
        }
        if (!select) {
            poll->stop();
            return;
        }
        // Needs both the end of the scan and three items; with fewer, the poll goes on and selects
        // nothing.
        if (controller.hasScanTask() || controller.items().size() < 3)
            return;
        poll->stop();
        QSet<QString> ids;
        for (std::size_t i = 0; i < 3; ++i)
            ids.insert(controller.items()[i].assetID);
        controller.setSelection(ids);
    });
    poll->start();
    return 0;
}
