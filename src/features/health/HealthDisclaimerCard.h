#pragma once

#include <QWidget>

// The health log's notice that its readings are no medical advice.
class HealthDisclaimerCard final : public QWidget
{
    Q_OBJECT

public:
    explicit HealthDisclaimerCard(QWidget *parent = nullptr);
};
