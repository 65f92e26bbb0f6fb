#pragma once

#include "shared/mactasks/MacBatchTaskModel.h"

// The batch scan-correction queue. Its engine arrives with the scan-correction tool.
class MacCorrectionTaskModel final : public MacBatchTaskModel
{
    Q_OBJECT

public:
    explicit MacCorrectionTaskModel(QObject *parent = nullptr);
    void startRun();
};
