#pragma once

#include <QToolButton>

// A globe button whose menu lists the fifteen interface languages.
class MacLanguageSwitcherMenu final : public QToolButton
{
    Q_OBJECT

public:
    explicit MacLanguageSwitcherMenu(QWidget *parent = nullptr);

    // Stores the language unless it is already the stored one.
    static void choose(const QString &rawValue);
};
