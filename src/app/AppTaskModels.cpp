#include "app/AppTaskModels.h"

#include "features/conversion/videoslimming/MacVideoTaskModel.h"
#include "features/documents/scancorrect/ScanCorrectionPageStep.h"
#include "features/enhancement/portraitstudio/PortraitBatchProcessing.h"
#include "shared/mactasks/MacTaskCoordinator.h"

namespace AppTaskModels {

void install()
{
    MacTaskCoordinator &tasks = MacTaskCoordinator::shared();
    tasks.correction().setPageStep(&ScanCorrectionPageStep::process);
    tasks.portrait().setBuiltInProcess(&PortraitBatchProcessing::performSavedRecipe);
    video();
}

MacVideoTaskModel &video()
{
    // Lives as long as the coordinator, as the batches it owns do.
    static MacVideoTaskModel *const model = [] {
        MacTaskCoordinator &tasks = MacTaskCoordinator::shared();
        auto *made = new MacVideoTaskModel(&tasks);
        tasks.setVideo(*made);
        return made;
    }();
    return *model;
}

} // namespace AppTaskModels
