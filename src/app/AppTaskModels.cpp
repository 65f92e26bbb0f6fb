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
    MacVideoTaskModel::shared();
}

} // namespace AppTaskModels
