#pragma once

#include <QColor>
#include <QPushButton>

// The full-width button of a tool screen that opens the recent files import sheet.
class ImportFromRecentButton final : public QPushButton
{
    Q_OBJECT

public:
    explicit ImportFromRecentButton(const QColor &tint, QWidget *parent = nullptr);
};
