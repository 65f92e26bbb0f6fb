#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "shared/ToolDescriptor.h"

// The descriptors of the tools this build has, filled once at start by the composition root
// from each tool folder's registration.
class ToolRegistry final
{
public:
    static ToolRegistry &shared();

    // Adds `descriptor`, replacing one with the same identifier.
    void add(ToolDescriptor descriptor);
    const QList<ToolDescriptor> &descriptors() const { return m_descriptors; }

    // The descriptor whose identifier or one of whose aliases is exactly `id`.
    const ToolDescriptor *find(const QString &id) const;
    // The screen `id` opens: an alias's own, else the tool's; empty for neither.
    ToolDescriptor::ScreenFactory screen(const QString &id) const;

    // The tools offered for a drop of `kind`, in their order.
    QStringList offeredFor(DroppedFileKind kind) const;
    // The tools Recent Files offers for a PDF result, in their order.
    QStringList pdfResultTools() const;

private:
    QList<ToolDescriptor> m_descriptors;
};
