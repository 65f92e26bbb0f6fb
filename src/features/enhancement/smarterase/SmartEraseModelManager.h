#pragma once

#include <QString>

// Locates the compiled inpainting model; each call looks afresh. Callable from any thread.
class SmartEraseModelManager final
{
public:
    // The model folder among the application's resources unless another is given.
    SmartEraseModelManager();
    explicit SmartEraseModelManager(QString modelPath);

    // The model folder. Throws SmartEraseError::modelUnavailable when it is missing.
    QString prepareModel() const;

private:
    QString m_modelPath;
};
