/*
 * Opens the annotation tool by posting a notification, then works it from a timer that ticks ten
 * times a second. The first tick that finds the view visible selects the picture, and later ticks
 * wait until it has loaded. The layers are then added in one go on the view's state, and the page
 * is scrolled a little later.
 */
#include "ImageAnnotationDemo.h"

#include <QMainWindow>
#include <QScrollArea>
#include <QTimer>

#include "features/enhancement/annotation/ImageAnnotationView.h"
#include "platform/settings/NotificationCenter.h"
#include "shared/components/ToolScreenCanvas.h"

int openImageAnnotationDemo(QMainWindow &window, const QStringList &arguments)
{
    // The picture path is required, and 2 is returned before any tool is opened.
    if (arguments.isEmpty())
        return 2;
    const QString picture = arguments.first();
    const bool fullScreen = arguments.contains(QStringLiteral("fullscreen"));
    NotificationCenter::defaultCenter().post(NotificationCenter::openTool, ImageAnnotationView::toolID);
    auto *poll = new QTimer(&window);
    poll->setInterval(100);
    QObject::connect(poll, &QTimer::timeout, &window, [&window, poll, picture, fullScreen] {
        auto *view = window.findChild<ImageAnnotationView *>();
        if (!view || !view->isVisible())
            return;
        ImageAnnotationState &state = view->state();
        // The mark lives on the view as a dynamic property, so the picture is selected once and
        // later ticks go on to the loading check.
        if (!view->property("demoStarted").toBool()) {
            view->setProperty("demoStarted", true);
            state.select(picture);
            return;
        }
        if (state.isBusy() || state.preview().isNull())
            return;
        // Stopped before the layers are added, since another tick would lay them a second time.
        poll->stop();
        state.chooseTool(ImageAnnotationTool::mosaic);
        state.addLayer({0.2, 0.75});
        state.chooseTool(ImageAnnotationTool::rectangle);
        state.chooseColor(AnnotationColorChoice::yellow);
        state.addLayer({0.72, 0.28});
        state.chooseTool(ImageAnnotationTool::magnifier);
        state.chooseColor(AnnotationColorChoice::blue);
        state.addLayer({0.55, 0.72});
        state.chooseTool(ImageAnnotationTool::number);
        state.chooseColor(AnnotationColorChoice::red);
        state.addLayer({0.18, 0.25});
        // The arrow comes last so that it is the selected layer when rotateSelected runs.
        state.chooseTool(ImageAnnotationTool::arrow);
        state.addLayer({0.42, 0.3});
        state.rotateSelected();
        state.setFullScreen(fullScreen);
        // The page scrolled so the canvas section starts at the top, the panel below it.
        QTimer::singleShot(300, view, [view] {
            // Climbs from the section to its nearest enclosing scroll area. A missing section ends
            // the loop at once.
            QWidget *section = view->findChild<QWidget *>(QStringLiteral("annotation-canvas-section"));
            for (QWidget *up = section; up; up = up->parentWidget()) {
                if (auto *scroll = qobject_cast<QScrollArea *>(up)) {
                    ToolScreenCanvas::scrollToTop(scroll, section);
                    break;
                }
            }
        });
    });
    poll->start();
    return 0;
}
