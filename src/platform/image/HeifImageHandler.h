#pragma once

#include <QImageIOHandler>

#include <memory>

// Reads and writes HEIF images through libheif (HEVC-coded, so written files are HEIC).
// Decoding applies the file's own rotation and mirroring, so the handler reports no
// further transformation; a transformation set for writing is recorded in the file the
// same way. Alpha is kept both ways.
class HeifImageHandler final : public QImageIOHandler
{
public:
    HeifImageHandler();
    ~HeifImageHandler() override;

    bool canRead() const override;
    bool read(QImage *image) override;
    bool write(const QImage &image) override;

    QVariant option(ImageOption option) const override;
    void setOption(ImageOption option, const QVariant &value) override;
    bool supportsOption(ImageOption option) const override;

    // The quality used when none is set.
    static constexpr int defaultQuality = 80;

private:
    struct Source;

    // Parses the container of the current device once; nothing when it is no readable HEIF.
    Source *source() const;

    mutable std::unique_ptr<Source> m_source;
    mutable const QIODevice *m_sourceDevice = nullptr; // the device m_source was parsed from
    int m_quality = -1;
    Transformations m_writeTransformation = TransformationNone;
};
