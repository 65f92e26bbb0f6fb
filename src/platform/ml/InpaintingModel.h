#pragma once

#include <QHash>
#include <QImage>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

// An image input of an inpainting model: its fixed size and pixel format.
struct InpaintingImageConstraint
{
    int pixelsWide = 0;
    int pixelsHigh = 0;
    // "RGB24", "BGRA32" or "OneComponent8".
    QString pixelFormatType;

    // The QImage format the input is handed over in.
    QImage::Format imageFormat() const;

    bool operator==(const InpaintingImageConstraint &) const = default;
};

// A model folder that cannot be read or a backend that cannot be set up.
class InpaintingModelError final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A loaded inpainting model: the folder's manifest ("manifest.json": named image inputs,
// named outputs and a backend) and the backend that answers predictions. Backends: an ONNX
// network run by OpenCV DNN ("onnx", with the file the manifest names), or OpenCV xphoto's
// FSR inpainting ("xphoto-fsr"). Predictions are serialized by their caller.
class InpaintingModel final
{
public:
    // Throws InpaintingModelError when the folder, its manifest or its backend is unusable.
    static std::shared_ptr<InpaintingModel> load(const QString &folderPath);
    ~InpaintingModel();

    const QString &folderPath() const { return m_folderPath; }
    // The image input of that name, when the manifest declares one with a size.
    std::optional<InpaintingImageConstraint> imageInput(const QString &name) const;
    // Whether the manifest declares an image output of that name.
    bool hasImageOutput(const QString &name) const;

    // One prediction from the "image" and "mask" inputs (white = fill), each at its
    // constraint's size. Returns the named output at the image input's size (RGB), or a null
    // image when the backend has no such output. Throws InpaintingModelError.
    QImage predict(const QImage &image, const QImage &mask, const QString &outputName) const;

private:
    struct Backend;
    InpaintingModel() = default;

    QString m_folderPath;
    QHash<QString, InpaintingImageConstraint> m_imageInputs;
    QHash<QString, QString> m_outputs;
    std::unique_ptr<Backend> m_backend;
};
