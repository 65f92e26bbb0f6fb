#pragma once

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QString>
#include <QTest>
#include <QWidget>

#include "shared/components/ProcessingErrorView.h"

// The open alert of the error view named `name` on `screen`; null when none shows.
inline QDialog *shownErrorAlert(const QWidget &screen, const QString &name)
{
    auto *view = screen.findChild<ProcessingErrorView *>(name);
    return view && view->alert() && view->alert()->isVisible() ? view->alert() : nullptr;
}

// The message that alert shows; empty when none shows.
inline QString shownErrorAlertText(const QWidget &screen, const QString &name)
{
    QDialog *alert = shownErrorAlert(screen, name);
    auto *message = alert ? alert->findChild<QLabel *>(QStringLiteral("processing-error-message")) : nullptr;
    return message ? message->text() : QString();
}

// Closes that alert with its button, as a person would, and lets the closed views go.
inline void dismissShownErrorAlert(const QWidget &screen, const QString &name)
{
    if (QDialog *alert = shownErrorAlert(screen, name))
        QTest::mouseClick(
            alert->findChild<QAbstractButton *>(QStringLiteral("processing-error-dismiss")), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
