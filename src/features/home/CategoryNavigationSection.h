#pragma once

#include <QWidget>

#include "core/models/ToolCategory.h"

// One card per tool category with its icon, tool count, title and subtitle,
// the four sharing one row; a click selects the category's page.
class CategoryNavigationSection final : public QWidget
{
    Q_OBJECT

public:
    explicit CategoryNavigationSection(QWidget *parent = nullptr);

Q_SIGNALS:
    void categoryChosen(ToolCategory category);
};
