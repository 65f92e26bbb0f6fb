#include "shared/mactasks/MacPortraitTaskModel.h"

MacPortraitTaskModel::MacPortraitTaskModel(QObject *parent)
    : MacBatchTaskModel(parent)
{
}

void MacPortraitTaskModel::clear()
{
    if (isRunning())
        return;
    m_summaryText.reset();
    m_errorMessage.reset();
    MacBatchTaskModel::clear();
}
