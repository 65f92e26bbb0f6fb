/*
 * Stacks three wrapped labels whose texts all come from `ToolWaitRequest`; the constructor creates
 * them and `setOptions` fills them, then or later.
 */
#include "shared/components/ToolWaitGuidance.h"

#include <QLabel>
#include <QVBoxLayout>

#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/ToolWaitRequest.h"

ToolWaitGuidance::ToolWaitGuidance(bool isAlbum, bool canPause, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tool-wait-guidance"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // The loop variable is a reference to the pointer, so each pass stores its new label in
    // `m_lines`, which has no initial values; `setOptions` and `lines` depend on it.
    for (QLabel *&line : m_lines) {
        line = new QLabel(this);
        line->setTextFormat(Qt::PlainText);
        line->setWordWrap(true);
        line->setFont(ComponentFont::subheadline());
        QPalette muted = line->palette();
        muted.setColor(QPalette::WindowText, AppTheme::mutedInk());
        line->setPalette(muted);
        layout->addWidget(line);
    }
    setOptions(isAlbum, canPause);
}

void ToolWaitGuidance::setOptions(bool isAlbum, bool canPause)
{
    // Only the first and third line depend on the flags.
    m_lines[0]->setText(ToolWaitRequest::durationText(isAlbum));
    m_lines[1]->setText(ToolWaitRequest::desktopText());
    m_lines[2]->setText(ToolWaitRequest::interactionText(canPause));
}

QStringList ToolWaitGuidance::lines() const
{
    return {m_lines[0]->text(), m_lines[1]->text(), m_lines[2]->text()};
}

#include "moc_ToolWaitGuidance.cpp"
