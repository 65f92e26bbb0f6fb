#pragma once

#include <QString>
#include <QWidget>

#include <optional>

#include "core/models/ToolArtwork.h"
#include "core/models/ToolCategory.h"

class LineLimitedLabel;
class QLabel;
class QSpacerItem;

// The header card every tool screen opens with: a coloured symbol tile, the title and
// subtitle, and on the right the tool's picture from its artwork sheet. Without an artwork of
// its own the header finds the tool in the catalogue by symbol or title; when none matches,
// the picture is left out and the texts take the width.
class ToolScreenHero final : public QWidget
{
    Q_OBJECT

public:
    // `title` and `subtitle` are localization keys or ready texts.
    ToolScreenHero(const QString &title, const QString &subtitle, const QString &systemImage, ToolCategory category,
        const std::optional<ToolArtwork> &artwork = std::nullopt, QWidget *parent = nullptr);

    // The artwork shown, or nothing.
    std::optional<ToolArtwork> resolvedArtwork() const;
    // Shows no picture at all, for a screen whose symbol or title belongs to another tool.
    void leaveOutArtwork();

    QString titleText() const;
    QString subtitleText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    QString m_subtitle;
    QString m_systemImage;
    ToolCategory m_category;
    std::optional<ToolArtwork> m_artwork;
    bool m_artworkLeftOut = false;
    QWidget *m_artworkCell = nullptr;
    QSpacerItem *m_artworkSpacing = nullptr;
    QLabel *m_titleLabel = nullptr;
    LineLimitedLabel *m_subtitleLabel = nullptr;
};
