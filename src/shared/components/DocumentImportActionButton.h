#pragma once

#include "shared/components/PrimaryToolActionButton.h"

// The button the PDF screens start choosing their document with: the primary button in a
// fixed blue, always pressable.
class DocumentImportActionButton final : public PrimaryToolActionButton
{
    Q_OBJECT

public:
    DocumentImportActionButton(
        const QString &title, const QString &systemImage, std::function<void()> action = {}, QWidget *parent = nullptr);

    static QColor blue();
};
