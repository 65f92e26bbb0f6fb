#pragma once

#include <QString>

#include "platform/archive/UniqueFd.h"

// A new version unpacked beside the install folder, waiting for the application
// to end. Owns its work folder, which it removes when it goes away unless the
// swap script has taken it over, and the lock the script waits on.
class StagedUpdate final
{
public:
    StagedUpdate() = default;
    StagedUpdate(const StagedUpdate &) = delete;
    StagedUpdate &operator=(const StagedUpdate &) = delete;
    ~StagedUpdate();

    QString installFolder; // the folder the new version replaces
    QString workFolder;    // beside it, mode 0700
    QString stagedFolder;  // the new install folder, inside the work folder
    QString scriptPath;
    QString lockPath;
    // Held, exclusively, for as long as this process lives once the script runs.
    UniqueFd lock;
    bool handedOver = false;
};
