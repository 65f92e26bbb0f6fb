/*
 * Turns a model folder into an object that fills masked parts of an image. load() reads the
 * manifest, records the declared inputs and outputs, sets up one of two backends and hands the
 * model out only when all of that succeeded. predict() checks the declarations, brings image and
 * mask to one common size and then either runs FSR directly or passes both through the network as
 * blobs. OpenCV exceptions from reading the network or from a prediction are rethrown as
 * InpaintingModelError, so callers handle a single type.
 */
#include "platform/ml/InpaintingModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/xphoto.hpp>

#include "platform/vision/OpenCvImages.h"

namespace {

// In bytes: 1 << 20 is 1048576, or 1 MiB.
constexpr qint64 largestManifest = 1 << 20;

// The size is checked before reading, so an oversized file is refused without being pulled into
// memory. A file of exactly `limit` bytes passes.
QByteArray readFolderFile(const QString &folderPath, const QString &name, qint64 limit)
{
    QFile file(QDir(folderPath).filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        throw InpaintingModelError("cannot open " + name.toStdString());
    if (file.size() > limit)
        throw InpaintingModelError(name.toStdString() + " is too large");
    return file.readAll();
}

// A file name of the folder itself: no separators, no parent steps.
bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String("..")
        && name != QLatin1String(".");
}

} // namespace

// Any other type, including the empty string left by a manifest without "pixelFormat", falls back
// to RGB888.
QImage::Format InpaintingImageConstraint::imageFormat() const
{
    if (pixelFormatType == QLatin1String("OneComponent8"))
        return QImage::Format_Grayscale8;
    if (pixelFormatType == QLatin1String("BGRA32"))
        return QImage::Format_ARGB32;
    return QImage::Format_RGB888;
}

// Defined here so that the header needs no OpenCV. `kind` decides which field counts: fsrQuality
// for fsr, net for onnx.
struct InpaintingModel::Backend
{
    enum class Kind { fsr, onnx };
    Kind kind = Kind::fsr;
    int fsrQuality = cv::xphoto::INPAINT_FSR_FAST;
    // Mutable because predict() is const while setInput() and forward() change the network. This
    // is why two predictions on one model must not overlap.
    mutable cv::dnn::Net net;
};

// Defaulted here rather than in the header, since destroying the unique_ptr needs the complete
// Backend type.
InpaintingModel::~InpaintingModel() = default;

std::shared_ptr<InpaintingModel> InpaintingModel::load(const QString &folderPath)
{
    if (!QFileInfo(folderPath).isDir())
        throw InpaintingModelError("no model folder");
    QJsonParseError parseError {};
    const QJsonDocument document = QJsonDocument::fromJson(
        readFolderFile(folderPath, QStringLiteral("manifest.json"), largestManifest), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        throw InpaintingModelError("the manifest is not a JSON object");
    const QJsonObject manifest = document.object();

    // The constructor is private, so std::make_shared could not reach it.
    std::shared_ptr<InpaintingModel> model(new InpaintingModel);
    model->m_folderPath = folderPath;
    const QJsonObject inputs = manifest.value(QStringLiteral("inputs")).toObject();
    for (auto it = inputs.begin(); it != inputs.end(); ++it) {
        const QJsonObject feature = it.value().toObject();
        if (feature.value(QStringLiteral("type")).toString() != QLatin1String("image"))
            continue;
        InpaintingImageConstraint constraint;
        constraint.pixelsWide = feature.value(QStringLiteral("pixelsWide")).toInt();
        constraint.pixelsHigh = feature.value(QStringLiteral("pixelsHigh")).toInt();
        constraint.pixelFormatType = feature.value(QStringLiteral("pixelFormat")).toString();
        // An input with a missing or out-of-range size is left out, not reported. load() can
        // therefore succeed, and predict() throws later if the input was "image" or "mask".
        if (constraint.pixelsWide > 0 && constraint.pixelsHigh > 0 && constraint.pixelsWide <= 8192
            && constraint.pixelsHigh <= 8192)
            model->m_imageInputs.insert(it.key(), constraint);
    }
    const QJsonObject outputs = manifest.value(QStringLiteral("outputs")).toObject();
    for (auto it = outputs.begin(); it != outputs.end(); ++it)
        model->m_outputs.insert(it.key(), it.value().toObject().value(QStringLiteral("type")).toString());

    auto backend = std::make_unique<Backend>();
    const QJsonObject backendObject = manifest.value(QStringLiteral("backend")).toObject();
    const QString kind = backendObject.value(QStringLiteral("kind")).toString();
    if (kind == QLatin1String("onnx")) {
        const QString file = backendObject.value(QStringLiteral("file")).toString();
        // The name is joined to the folder path, so "net.onnx" passes while "sub/net.onnx" and
        // ".." are refused.
        if (!isPlainFileName(file))
            throw InpaintingModelError("the manifest names no network file");
        // The limit is 2 GiB. The cast comes before the shift because 2 << 30 does not fit a
        // 32-bit int.
        const QByteArray bytes = readFolderFile(folderPath, file, qint64(2) << 30);
        try {
            backend->net = cv::dnn::readNetFromONNX(bytes.constData(), size_t(bytes.size()));
        } catch (const cv::Exception &error) {
            throw InpaintingModelError(error.what());
        }
        if (backend->net.empty())
            throw InpaintingModelError("the network is empty");
        backend->kind = Backend::Kind::onnx;
    } else if (kind == QLatin1String("xphoto-fsr")) {
        // Anything but "best", a missing value included, selects the fast mode.
        backend->fsrQuality = backendObject.value(QStringLiteral("quality")).toString() == QLatin1String("best")
            ? cv::xphoto::INPAINT_FSR_BEST
            : cv::xphoto::INPAINT_FSR_FAST;
    } else {
        throw InpaintingModelError("unknown backend");
    }
    model->m_backend = std::move(backend);
    return model;
}

std::optional<InpaintingImageConstraint> InpaintingModel::imageInput(const QString &name) const
{
    const auto it = m_imageInputs.constFind(name);
    if (it == m_imageInputs.cend())
        return std::nullopt;
    return *it;
}

bool InpaintingModel::hasImageOutput(const QString &name) const
{
    const auto it = m_outputs.constFind(name);
    return it != m_outputs.cend() && (*it == QLatin1String("imageBuffer") || *it == QLatin1String("image"));
}

// The output name is checked first, so an undeclared output gives a null image even when an input
// is missing too. For FSR the name serves only as this check; for a network it also selects the
// output to compute.
QImage InpaintingModel::predict(const QImage &image, const QImage &mask, const QString &outputName) const
{
    if (!hasImageOutput(outputName))
        return {};
    const auto imageConstraint = imageInput(QStringLiteral("image"));
    const auto maskConstraint = imageInput(QStringLiteral("mask"));
    if (!imageConstraint || !maskConstraint)
        throw InpaintingModelError("the model lacks an image or mask input");
    const cv::Size size(imageConstraint->pixelsWide, imageConstraint->pixelsHigh);
    const cv::Size maskSize(maskConstraint->pixelsWide, maskConstraint->pixelsHigh);
    try {
        cv::Mat rgb = OpenCvImages::rgbMatrix(image);
        cv::Mat grey = OpenCvImages::greyMatrix(mask);
        // Image and mask are stretched to the declared sizes without keeping their proportions.
        if (rgb.size() != size)
            cv::resize(rgb, rgb, size, 0, 0, cv::INTER_AREA);
        // Nearest neighbour copies mask values as they are, so scaling creates no new greys
        // between filled and kept pixels.
        if (grey.size() != maskSize)
            cv::resize(grey, grey, maskSize, 0, 0, cv::INTER_NEAREST);
        // The declared mask size may differ from the image's, yet both backends get them equally
        // large: a 512-pixel mask for a 1024-pixel image is scaled up again here.
        if (grey.size() != size)
            cv::resize(grey, grey, size, 0, 0, cv::INTER_NEAREST);

        if (m_backend->kind == Backend::Kind::fsr) {
            // FSR fills where its mask is zero. Run on RGB: through 8-bit Lab, holes that cross
            // a colour boundary came back tinted.
            cv::Mat keep;
            // The inversion matches FSR's convention: grey 128 to 255 becomes 0 and is filled, 0
            // to 127 becomes 255 and is kept.
            cv::threshold(grey, keep, 127, 255, cv::THRESH_BINARY_INV);
            cv::Mat filled;
            cv::xphoto::inpaint(rgb, keep, filled, m_backend->fsrQuality);
            return OpenCvImages::image(filled);
        }

        // The blobs are laid out as batch, channels, height, width, with bytes scaled to 0...1.
        // Channels are not swapped, so the network sees RGB. The mask is not thresholded on this
        // path, so greys reach the network.
        const cv::Mat imageBlob = cv::dnn::blobFromImage(rgb, 1.0 / 255.0);
        const cv::Mat maskBlob = cv::dnn::blobFromImage(grey, 1.0 / 255.0);
        // These names are fixed, so the network's own inputs must be called "image" and "mask".
        m_backend->net.setInput(imageBlob, "image");
        m_backend->net.setInput(maskBlob, "mask");
        const cv::Mat output = m_backend->net.forward(outputName.toStdString());
        // This error is no cv::Exception, so it passes the handler below unchanged.
        if (output.dims != 4 || output.size[1] != 3)
            throw InpaintingModelError("the output is not an RGB image");
        const int height = output.size[2];
        const int width = output.size[3];
        std::vector<cv::Mat> planes;
        // Each plane is a view into `output`, not a copy, so `output` must live until the merge.
        // The const_cast only satisfies the constructor; the planes are just read.
        for (int channel = 0; channel < 3; ++channel)
            planes.emplace_back(height, width, CV_32F, const_cast<float *>(output.ptr<float>(0, channel)));
        cv::Mat merged;
        cv::merge(planes, merged);
        // Networks answer in 0...1 or 0...255.
        double largest = 0;
        // minMaxLoc() takes a single channel when it reports no positions per channel, so the
        // three are viewed as one.
        cv::minMaxLoc(merged.reshape(1), nullptr, &largest);
        cv::Mat bytes;
        // The margin up to 1.5 lets a 0...1 network overshoot: 1.2 still counts as that range,
        // becomes 306 and is clamped to 255.
        merged.convertTo(bytes, CV_8UC3, largest <= 1.5 ? 255.0 : 1.0);
        if (bytes.size() != size)
            cv::resize(bytes, bytes, size, 0, 0, cv::INTER_LINEAR);
        return OpenCvImages::image(bytes);
    } catch (const cv::Exception &error) {
        throw InpaintingModelError(error.what());
    }
}
