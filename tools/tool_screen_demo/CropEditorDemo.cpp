/*
 * Reads the options, opens the crop view on a generated photo and then plays mouse input into its
 * canvas. The input waits for a poll that sees the view idle, because the corner positions are
 * read from its state at that moment. A ready line on standard error marks the end of the set-up.
 */
#include "CropEditorDemo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QTimer>

#include <cstdio>

#include "shared/scanner/QuadCropCanvas.h"
#include "shared/scanner/QuadCropGeometry.h"
#include "shared/scanner/QuadCropView.h"
#include "support/SyntheticPagePhoto.h"

namespace {

using Corner = QuadCropState::CornerPosition;

void sendMouse(QWidget *widget, QEvent::Type type, const QPointF &at)
{
    // The buttons still down after the event: none once the left button is released, the left one
    // during a press or a move.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    // Delivered at once and not queued, so the canvas has handled the event when this returns, and
    // the event can live on the stack.
    QApplication::sendEvent(widget, &event);
}

// Matches by position, so the names must stand in the same order as allCorners. An unknown or
// empty name gives no corner.
std::optional<Corner> cornerNamed(const QString &name)
{
    const QString names[] = {QStringLiteral("topLeft"), QStringLiteral("topRight"), QStringLiteral("bottomRight"),
        QStringLiteral("bottomLeft")};
    for (std::size_t i = 0; i < QuadCropState::allCorners.size(); ++i) {
        if (names[i] == name)
            return QuadCropState::allCorners.at(i);
    }
    return std::nullopt;
}

} // namespace

int openCropEditorDemo(QMainWindow &window, const QStringList &arguments)
{
    ScanMode mode = ScanMode::document;
    DocumentFilterMode filter = DocumentFilterMode::original;
    std::optional<Corner> dragged;
    bool spine = false;
    bool book = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // Empty when the flag is the last argument.
        const QString value = i + 1 < arguments.size() ? arguments.at(i + 1) : QString();
        // A flag that takes a value is accepted only if the value is known, and then skips over
        // it. Otherwise it falls through to the last branch: "--drag middle" reports --drag and
        // returns 2 before any view is made.
        if (argument == QLatin1String("--scan-mode") && ScanModes::fromRawValue(value)) {
            mode = *ScanModes::fromRawValue(value);
            ++i;
        } else if (argument == QLatin1String("--filter") && DocumentFilterModes::fromRawValue(value)) {
            filter = *DocumentFilterModes::fromRawValue(value);
            ++i;
        } else if (argument == QLatin1String("--drag") && cornerNamed(value)) {
            dragged = cornerNamed(value);
            ++i;
        } else if (argument == QLatin1String("--spine")) {
            spine = true;
        } else if (argument == QLatin1String("--book")) {
            book = true;
        } else {
            std::fprintf(stderr, "crop-editor: cannot use %s\n", qPrintable(argument));
            return 2;
        }
    }

    // An open book (--book), or a single page: a left book page fills the left of the photo,
    // any other page lies in the middle.
    SyntheticPagePhoto::Options options;
    // These corners matter only for the single page; with --book the options are not used.
    if (mode == ScanMode::leftPage)
        options.corners = std::array<QPointF, 4> {
            QPointF(0.08, 0.12), QPointF(0.62, 0.09), QPointF(0.64, 0.9), QPointF(0.07, 0.88)};
    const QImage photo = book ? SyntheticPagePhoto::book(4).image : SyntheticPagePhoto::make(7, options).image;
    auto *view = new QuadCropView(
        photo, std::nullopt, filter, QUuid::createUuid(), mode, [](const ScannedDocumentPage &) {}, [] {},
        [] { QCoreApplication::quit(); }, window.centralWidget());
    view->show();

    auto *poll = new QTimer(view);
    poll->setInterval(200);
    QObject::connect(poll, &QTimer::timeout, view, [view, poll, dragged, spine] {
        QuadCropState &state = view->state();
        QuadCropCanvas *canvas = view->canvas();
        // While detection or an animation runs, the corners and the image may still move, and a
        // press aimed at them could miss.
        if (state.isBusy() || canvas->isAnimating())
            return;
        poll->stop();
        const QRectF rect = canvas->imageRect();
        // Turns the corner's position in the photo into canvas coordinates, then presses and moves
        // by (-14, 10). No release follows, which is what keeps the corner held.
        if (dragged) {
            const QPointF at = QuadCropGeometry::toCanvasPoint(state.pointForCorner(*dragged), rect);
            sendMouse(canvas, QEvent::MouseButtonPress, at);
            sendMouse(canvas, QEvent::MouseMove, at + QPointF(-14, 10));
        }
        if (spine) {
            // The button comes first, so that the tap after it falls in the spine marking and not
            // on the plain canvas.
            if (auto *button = view->findChild<QAbstractButton *>(QStringLiteral("scanner.crop.spine.guide")))
                button->click();
            const QPointF top = QuadCropGeometry::toCanvasPoint(QPointF(0.63, 0.1), rect);
            sendMouse(canvas, QEvent::MouseButtonPress, top);
            sendMouse(canvas, QEvent::MouseButtonRelease, top);
        }
        std::fprintf(stderr, "tool_screen_demo: crop editor ready\n");
    });
    poll->start();
    return 0;
}
