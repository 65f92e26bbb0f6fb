#pragma once

#include <QtGlobal>

// One function of a library kept in a module, called from the program through an entry point
// of the same name (cmake/ModuleCalls.cmake writes the table and the entry points).
struct ModuleCall
{
    const char *module;
    const char *symbol;
};

// The function of calls[index], stored in targets[index] so that later calls go straight to it.
// A missing module or function ends the program: its code is part of the installation.
extern "C" QFunctionPointer orvanta_module_call_target(
    const ModuleCall *calls, QFunctionPointer *targets, unsigned index);
