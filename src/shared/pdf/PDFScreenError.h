#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "core/services/processing/ProcessingError.h"
#include "shared/components/ToolScreenError.h"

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
    ToolScreenError m_error;
};
