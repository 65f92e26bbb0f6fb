#pragma once

#include <QWidget>

#include "features/organization/startupitems/StartupItem.h"
#include "features/organization/startupitems/StartupItemsState.h"

class QButtonGroup;
class QFrame;
class QLabel;
class QLineEdit;
class QVBoxLayout;

// The startup items screen: the enabled count with its verdict, a kind filter and a search,
// one card per item with its switch, and the line of feedback after each switch.
class MacStartupItemsView final : public QWidget
{
    Q_OBJECT

public:
    explicit MacStartupItemsView(QWidget *parent = nullptr);
    explicit MacStartupItemsView(StartupItemsState::Backend backend, QWidget *parent = nullptr);

    StartupItemsState &state() const { return *m_state; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void build();
    void refresh();
    QWidget *itemCardRow(const StartupItem &item, QWidget *parent);

    StartupItemsState *m_state;
    QFrame *m_loading = nullptr;
    QFrame *m_stats = nullptr;
    QWidget *m_statsCircle = nullptr;
    QLabel *m_countLabel = nullptr;
    QLabel *m_tipLabel = nullptr;
    QFrame *m_banner = nullptr;
    QLabel *m_bannerText = nullptr;
    QWidget *m_bar = nullptr;
    QButtonGroup *m_filters = nullptr;
    QLineEdit *m_search = nullptr;
    QWidget *m_empty = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
};
