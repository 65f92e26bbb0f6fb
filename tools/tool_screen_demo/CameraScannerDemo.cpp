/*
 * Lays the document scanner over the window's content and reports on standard error when it is
 * ready. The environment decides which camera the scanner gets: the standard one, or a fake whose
 * timer hands it generated frames. The scanner then works on its own, while one poll watches its
 * state and a helper object keeps it the size of its host.
 */
#include "CameraScannerDemo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>

#include "shared/scanner/DocumentScannerContainerView.h"
#include "platform/media/FakeCameraBackend.h"
#include "support/SyntheticPagePhoto.h"

namespace {

// Keeps the scanner over the whole of its host.
class Cover final : public QObject
{
public:
    // The screen must already have a parent, whose size it follows. It also owns this object, so
    // the two end together.
    explicit Cover(QWidget *screen)
        : QObject(screen)
        , m_screen(screen)
    {
        screen->parentWidget()->installEventFilter(this);
        // The filter sees only later resizes, so the first size is set here.
        screen->setGeometry(screen->parentWidget()->rect());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_screen->parentWidget() && event->type() == QEvent::Resize)
            m_screen->setGeometry(m_screen->parentWidget()->rect());
        // The resize is only observed: the base class result lets it go on to the host.
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_screen;
};

// Landscape webcam frames of a page (or a book) that shifts a little from frame to frame.
std::vector<QImage> pageFrames(bool book)
{
    std::vector<QImage> frames;
    for (int i = 0; i < 3; ++i) {
        // Moves the page by a small step per frame: the top left corner lies at x = 0.3, then
        // 0.304, then 0.308.
        const double d = 0.004 * i;
        if (book) {
            frames.push_back(SyntheticPagePhoto::book(4, {.size = QSize(1280, 720), .fillsFrame = false}).image);
            continue;
        }
        SyntheticPagePhoto::Options options;
        options.size = QSize(1280, 720);
        options.corners = std::array<QPointF, 4> {
            QPointF(0.3 + d, 0.12), QPointF(0.69 + d, 0.1), QPointF(0.72 + d, 0.9), QPointF(0.28 + d, 0.88)};
        frames.push_back(SyntheticPagePhoto::make(7, options).image);
    }
    return frames;
}

} // namespace

int openCameraScannerDemo(QMainWindow &window, const QStringList &arguments)
{
    const bool fake = arguments.contains(QLatin1String("--fake"));
    const bool book = arguments.contains(QLatin1String("--book"));
    const bool denied = arguments.contains(QLatin1String("--denied"));
    DocumentScannerContainerView::Environment environment = DocumentScannerContainerView::Environment::standard();
    // Any one of the three flags selects the fake camera, so --book and --denied work without
    // --fake.
    if (fake || book || denied) {
        environment.makeCamera = [book, denied] {
            auto camera = std::make_unique<FakeCameraBackend>(
                FakeCameraBackend::Options {.accessGranted = !denied, .configured = true, .hasTorch = false});
            const std::vector<QImage> frames = pageFrames(book);
            camera->setPhoto(frames.front());
            // The timer is a child of the camera, so frames stop when the camera is destroyed.
            auto *feed = new QTimer(camera.get());
            // About 15 frames a second.
            feed->setInterval(66);
            // The slot keeps its own copy of the frames, as the local list ends with the factory
            // call. It holds a plain pointer to the camera, whose ownership goes to the caller.
            // The index wraps, giving frames 0, 1, 2, 0 and so on, and advances only while the
            // camera runs.
            QObject::connect(
                feed, &QTimer::timeout, camera.get(), [camera = camera.get(), frames, next = std::size_t(0)]() mutable {
                    if (camera->isRunning())
                        camera->deliver(frames.at(next++ % frames.size()));
                });
            feed->start();
            return camera;
        };
    }
    auto *screen = new DocumentScannerContainerView(
        DocumentFilterMode::enhanced,
        [](const std::vector<ScannedDocumentPage> &pages) {
            std::fprintf(stderr, "tool_screen_demo: %zu pages finished\n", pages.size());
        },
        [] { QCoreApplication::quit(); }, [](const std::exception_ptr &) {}, window.centralWidget(),
        std::move(environment));
    new Cover(screen);
    screen->show();
    if (book) {
        // Waits a moment after the screen is shown, then switches the mode through its button, as
        // a user would. If there is no such button, nothing happens.
        QTimer::singleShot(300, screen, [screen] {
            if (auto *group = screen->findChild<QAbstractButton *>(QStringLiteral("scanner.mode.group.book")))
                group->click();
        });
    }
    // Ready once the outline is tracked, the camera is refused, or after eight seconds.
    auto *poll = new QTimer(screen);
    poll->setInterval(100);
    QObject::connect(poll, &QTimer::timeout, screen, [screen, poll, ticks = 0]() mutable {
        using State = DocumentScannerContainerView::State;
        const bool tracked = screen->session() && screen->session()->detectedLiveQuad();
        // At 100 ms a tick, the count passes 80 on the 81st tick, so the ready line is printed
        // even if no outline is ever found.
        if (tracked || screen->state() == State::refused || ++ticks > 80) {
            poll->stop();
            std::fprintf(stderr, "tool_screen_demo: camera scanner ready\n");
        }
    });
    poll->start();
    return 0;
}
