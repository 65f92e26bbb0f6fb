#pragma once

#include <QImage>
#include <QStringList>

// Photos of blood-pressure monitors drawn by the tests: seven-segment displays with faint ghost
// segments, printed labels and model text, softened, with noise and a JPEG round trip. Needs a
// QGuiApplication.
namespace MonitorPhoto {

// A monitor with the model text and the three Chinese row labels beside its display, upright.
QImage layoutMonitor(const QString &systolic = QStringLiteral("128"), const QString &diastolic = QStringLiteral("82"),
    const QString &pulse = QStringLiteral("66"));
// A monitor whose tall display panel has the brand printed above it, seen at a slant.
QImage brandedMonitor();
// A framed display of three stacked numbers without any printed text.
QImage plainDisplay();
// Lines of large print on a white page.
QImage printedText(const QStringList &lines);
// A small picture that differs under every turn.
QImage asymmetric();

} // namespace MonitorPhoto
