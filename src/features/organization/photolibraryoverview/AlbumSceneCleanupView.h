#pragma once

#include <QWidget>

#include "features/organization/photolibrary/AlbumSceneFilter.h"

// The scene clean-up screen of one scene: for now its heading and a "coming soon" notice.
class AlbumSceneCleanupView final : public QWidget
{
    Q_OBJECT

public:
    explicit AlbumSceneCleanupView(AlbumSceneFilter filter, QWidget *parent = nullptr);

    AlbumSceneFilter filter() const { return m_filter; }

signals:
    void backRequested();

private:
    AlbumSceneFilter m_filter;
};
