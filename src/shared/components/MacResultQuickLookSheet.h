#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QPushButton;
class QuickLookPreview;

// Result files shown in full, one at a time: a menu of the files ("2 / 3 · b.png") and a Done
// button above the in-app preview. It always opens on the first file. The preview's own
// controls do not move the menu.
class MacResultQuickLookSheet final : public QDialog
{
    Q_OBJECT

public:
    explicit MacResultQuickLookSheet(const QStringList &paths, QWidget *parent = nullptr);

    const QStringList &paths() const { return m_paths; }
    int selection() const { return m_selection; }
    void setSelection(int index);

    // Object names "result-quicklook-items", "result-quicklook-done", "quicklook-preview".
    QComboBox *itemMenu() const { return m_items; }
    QPushButton *doneButton() const { return m_done; }
    QuickLookPreview *preview() const { return m_preview; }

private:
    QStringList m_paths;
    int m_selection = 0;
    QComboBox *m_items = nullptr;
    QPushButton *m_done = nullptr;
    QuickLookPreview *m_preview = nullptr;
};
