#pragma once

#include <QFrame>
#include <QWidget>

#include <functional>

class QBoxLayout;
class QLabel;
class QPushButton;

// The small stateless views around a review screen's grid: every value comes from the screen
// and every press calls one of its actions.

// Select all, clear and delete selected, in one row.
class PhotoLibraryBulkSelectionControls final : public QWidget
{
    Q_OBJECT

public:
    struct Values
    {
        QString selectAllTitle; // localization key
        bool isSelectionEmpty = true;
        int selectedCount = 0;
        std::function<void()> deleteAction; // absent on screens that delete elsewhere
        std::function<void()> selectAll;
        std::function<void()> clearSelection;
    };

    explicit PhotoLibraryBulkSelectionControls(Values values, QWidget *parent = nullptr);
    void setValues(Values values);

private:
    Values m_values;
    QPushButton *m_selectAll;
    QPushButton *m_clear;
    QPushButton *m_delete;
};

// An explanation over smart pick, keep first and clear; the buttons stack when the row does
// not fit, and the whole view ignores presses while the smart pick runs.
class PhotoLibrarySmartSelectionControls final : public QWidget
{
    Q_OBJECT

public:
    struct Values
    {
        bool isWorking = false;
        bool isSelectionEmpty = true;
        std::function<void()> smartSelect;
        std::function<void()> keepFirst;
        std::function<void()> clearSelection;
    };

    explicit PhotoLibrarySmartSelectionControls(Values values, QWidget *parent = nullptr);
    void setValues(Values values);
    bool isStacked() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeButtons();

    Values m_values;
    QBoxLayout *m_buttonLayout;
    QPushButton *m_smart;
    QPushButton *m_keepFirst;
    QPushButton *m_clear;
};

// The floating card with the selection's count, the space it frees and the delete button.
class PhotoLibraryFloatingDeleteBar final : public QFrame
{
    Q_OBJECT

public:
    struct Values
    {
        int selectedCount = 0;
        qint64 selectedBytes = 0;
        bool isMeasuring = false;
        std::function<void()> deleteAction;
    };

    explicit PhotoLibraryFloatingDeleteBar(Values values, QWidget *parent = nullptr);
    void setValues(Values values);

private:
    Values m_values;
    QLabel *m_count;
    QLabel *m_size;
    QPushButton *m_delete;
};

// The banner after a deletion: how many went to the trash, the space freed, and a button
// that opens the library folder in the file manager.
class PhotoLibrarySafeDeleteBanner final : public QFrame
{
    Q_OBJECT

public:
    struct Values
    {
        int deletedCount = 0;
        qint64 deletedBytes = 0;
        QString libraryFolder;
        std::function<void()> onDismiss;
    };

    explicit PhotoLibrarySafeDeleteBanner(Values values, QWidget *parent = nullptr);

private:
    Values m_values;
};
