/*
 * Resolves one table entry through ModuleLibrary and publishes it in the target slot with the same
 * index.
 */
#include "platform/modules/ModuleCall.h"

#include "platform/modules/ModuleLibrary.h"

#include <QString>

#include <atomic>
#include <cstdio>
#include <cstdlib>

extern "C" QFunctionPointer orvanta_module_call_target(
    const ModuleCall *calls, QFunctionPointer *targets, unsigned index)
{
    const ModuleCall &call = calls[index];
    const QFunctionPointer function = ModuleLibrary::resolve(QString::fromLatin1(call.module), call.symbol);
    if (!function) {
        std::fprintf(stderr, "%s: %s missing\n", call.module, call.symbol);
        std::abort();
    }
    // Several threads may make the same first call at once; the atomic store keeps their writes to
    // the slot from racing.
    std::atomic_ref<QFunctionPointer> slot {targets[index]};
    slot.store(function, std::memory_order_release);
    return function;
}
