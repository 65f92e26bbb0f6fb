#include "platform/image/HeifImagePlugin.h"

#include "platform/image/HeifModuleInterface.h"
#include "platform/image/HeifSignature.h"
#include "platform/modules/ModuleLibrary.h"

QImageIOPlugin::Capabilities HeifImagePlugin::capabilities(QIODevice *device, const QByteArray &format) const
{
    const bool named = format == "heic" || format == "heif";
    if (!named && !format.isEmpty())
        return {};
    if (!device)
        return named ? Capabilities(CanRead | CanWrite) : Capabilities();

    Capabilities capabilities;
    // Reading goes by content only, so a misnamed file falls through to the right handler.
    if (device->isReadable() && HeifSignature::matches(device))
        capabilities |= CanRead;
    if (named && device->isWritable())
        capabilities |= CanWrite;
    return capabilities;
}

QImageIOHandler *HeifImagePlugin::create(QIODevice *device, const QByteArray &format) const
{
    // The handler lives in the HEIF module, loaded with the first HEIF image.
    const auto createHandler
        = ModuleLibrary::function<OrvantaHeifCreateHandler>(heifModuleFileName, orvantaHeifCreateHandlerSymbol);
    if (!createHandler)
        return nullptr;
    QImageIOHandler *handler = createHandler();
    handler->setDevice(device);
    // Qt passes the file's suffix when it found the handler by content.
    handler->setFormat(format == "heif" ? QByteArray("heif") : QByteArray("heic"));
    return handler;
}

#include "moc_HeifImagePlugin.cpp"
