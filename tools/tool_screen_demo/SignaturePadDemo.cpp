/*
 * Builds a signature pad and draws on its canvas through code instead of pen input. Strokes are
 * added in the order they would be written, with the ink switched between them. The pad is then
 * opened without blocking, so the function returns while it is showing.
 */
#include "SignaturePadDemo.h"

#include <QMainWindow>
#include <QPainterPath>

#include "features/documents/pdfsignature/PencilCanvas.h"
#include "features/documents/pdfsignature/SignaturePad.h"
#include "platform/settings/Settings.h"

int openSignaturePadDemo(QMainWindow &window)
{
    auto *pad = new SignaturePad(Settings::standard(), window.devicePixelRatioF(), &window);
    // No pointer to the pad is kept after this function, so it deletes itself when closed.
    pad->setAttribute(Qt::WA_DeleteOnClose);
    PencilCanvas *canvas = pad->canvas();
    // A written name: loops and a long tail.
    QPainterPath name(QPointF(70, 190));
    name.cubicTo(90, 90, 130, 90, 120, 180);
    name.cubicTo(115, 230, 160, 120, 190, 150);
    name.cubicTo(210, 175, 230, 110, 250, 160);
    name.cubicTo(265, 200, 300, 120, 320, 150);
    name.cubicTo(340, 185, 380, 100, 400, 160);
    name.cubicTo(415, 200, 450, 150, 480, 140);
    canvas->addStroke(name);
    QPainterPath dot(QPointF(205, 105));
    // A line of one unit gives the dot some length to be drawn along.
    dot.lineTo(206, 106);
    canvas->addStroke(dot);
    // Set after the name and its dot, which stay in the first ink, and before the underline.
    canvas->setInkColor(SignaturePad::blueInk());
    QPainterPath underline(QPointF(60, 240));
    underline.cubicTo(200, 225, 350, 250, 500, 228);
    canvas->addStroke(underline);
    // The ink was changed on the canvas and not through the buttons, so their checked states are
    // set here to agree with it.
    pad->findChild<QObject *>(QStringLiteral("signature-pad-blue"))->setProperty("checked", true);
    pad->findChild<QObject *>(QStringLiteral("signature-pad-black"))->setProperty("checked", false);
    pad->resize(620, 440);
    pad->open();
    return 0;
}
