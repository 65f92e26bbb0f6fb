#pragma once

#include "shared/components/BatchTaskView.h"

class MacCorrectionTaskModel;
class ProcessingHistoryStore;
class QPushButton;

// The batch scan correction screen: the batch screen over the application's one correction
// batch, with the filter as its choice and the output folder beside the lanes.
class MacDocumentScanCorrectionView final : public BatchTaskView
{
    Q_OBJECT

public:
    // `history` is handed to the batch each time the screen shows; it must outlive the screen.
    MacDocumentScanCorrectionView(
        MacCorrectionTaskModel &model, ProcessingHistoryStore *history, QWidget *parent = nullptr);

private:
    void chooseFolder();
    void refreshFolder();

    MacCorrectionTaskModel &m_correctionModel;
    bool m_showDirectoryImporter = false;
    QPushButton *m_folder = nullptr;
};
