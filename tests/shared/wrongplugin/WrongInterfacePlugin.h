#pragma once

#include <QObject>

#include "core/integration/HalvicorAPI.h"

// A plug-in that claims the integration interface in its metadata but whose
// root object does not implement it: the loader must refuse it.
class WrongInterfacePlugin final : public QObject
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID HalvicorAPI_iid FILE "WrongInterfacePlugin.json")

public:
    WrongInterfacePlugin() = default;
};
