#include "features/conversion/images/ImageWorker.h"

namespace ImageWorker {

ProcessingError processingError(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const ProcessingError &processing) {
        return processing;
    } catch (...) {
    }
    return ProcessingError(ProcessingError::Kind::unableToWrite);
}

} // namespace ImageWorker
