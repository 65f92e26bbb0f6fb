#pragma once

#include <QString>

#include <optional>

#include "shared/mactasks/MacBatchTaskModel.h"

// The batch portrait queue. Its engine arrives with the portrait studio.
class MacPortraitTaskModel final : public MacBatchTaskModel
{
    Q_OBJECT

public:
    explicit MacPortraitTaskModel(QObject *parent = nullptr);

    const std::optional<QString> &summaryText() const { return m_summaryText; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }

    void clear() override;

private:
    std::optional<QString> m_summaryText;
    std::optional<QString> m_errorMessage;
};
