#pragma once

#include <QDialog>

#include <functional>

class QPushButton;

// The explanation shown before the monitor hands over to the junk cleaner: what is cleaned,
// that the scan is safe and reviewed item by item, when it helps, and a box to skip it next
// time. Window-modal; Go accepts, Cancel or closing rejects.
class MonitorJunkCleanSheet final : public QDialog
{
    Q_OBJECT

public:
    explicit MonitorJunkCleanSheet(QWidget *parent = nullptr);

    bool rememberChoice() const { return m_remember; }
    void toggleRememberChoice();

private:
    void updateBox();

    bool m_remember = false;
    QPushButton *m_box;
};
