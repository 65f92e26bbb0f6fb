#pragma once

#include <QDialog>

// The voluntary tip sheet: a QR code and a thank-you; it records nothing and unlocks nothing.
// Always drawn light, whatever the desktop's scheme.
class MacSponsorSheetView final : public QDialog
{
    Q_OBJECT

public:
    explicit MacSponsorSheetView(QWidget *parent = nullptr);
    // Opens a sheet over `parent` that deletes itself when closed.
    static MacSponsorSheetView *present(QWidget *parent);
};
