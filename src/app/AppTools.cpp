#include "app/AppTools.h"

#include "shared/ToolRegistry.h"

namespace AppTools {

void install()
{
    static const bool installed = [] {
        addEveryTool(ToolRegistry::shared());
        return true;
    }();
    (void)installed;
}

} // namespace AppTools
