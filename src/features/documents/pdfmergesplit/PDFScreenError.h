#pragma once

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

#include "core/services/processing/ProcessingError.h"

class ProcessingErrorView;
class QWidget;

// Shows a model's error on a PDF screen: a new view when the error changes or a run reports
// one afresh, none once the model's error is gone; closing the alert calls `dismissed`.
class PDFScreenError final
{
public:
    PDFScreenError(QWidget *host, QString objectName, std::function<void()> dismissed);

    // `fresh`: a run just ended with this error, so it is shown again even when unchanged.
    void show(const std::optional<ProcessingError> &error, bool fresh);

private:
    QWidget *m_host;
    QString m_objectName;
    std::function<void()> m_dismissed;
    QPointer<ProcessingErrorView> m_view;
    std::optional<ProcessingError> m_shown;
};
