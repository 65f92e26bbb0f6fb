/*
 * A view that holds no selection or search state of its own beyond its widgets: the owner drives
 * it through the setters and listens to its signals. Pointers it returns belong to the view and
 * must not be deleted.
 */
#pragma once

#include <QHash>
#include <QWidget>

#include <optional>

#include "core/models/MacSidebarDestination.h"
#include "core/services/processing/ProcessingError.h"

class MacSidebarItemButton;
class QLabel;
class QLineEdit;
class MacUpdateCheckService;

// The left column: brand, tool search, destination rows, the plug-in error
// line, the update banner and the tip button.
class SidebarView final : public QWidget
{
    Q_OBJECT

public:
    explicit SidebarView(MacUpdateCheckService &updates, QWidget *parent = nullptr);

    // Emits nothing, so it can be called from a destinationChosen handler without looping.
    void setSelectedDestination(const MacSidebarDestination &destination);
    void setActiveBatchCount(int count);
    // nullopt hides the line again.
    void setLoadError(const std::optional<ProcessingError> &error);
    void focusSearch();

    QLineEdit *searchField() const { return m_search; }
    // Null if no row was built for the destination.
    MacSidebarItemButton *row(const MacSidebarDestination &destination) const;

Q_SIGNALS:
    void destinationChosen(const MacSidebarDestination &destination);
    void searchTextChanged(const QString &text);
    void tipRequested();

private:
    MacSidebarItemButton *addRow(QLayout *layout, const MacSidebarDestination &destination, const QString &title,
        const QString &symbol, const QLinearGradient &gradient, std::optional<int> count);

    QLineEdit *m_search = nullptr;
    QLabel *m_loadError = nullptr;
    // Holds borrowed pointers: the buttons are children of the view, which deletes them.
    QHash<QString, MacSidebarItemButton *> m_rows; // by raw string
};
