// Starting and stopping recordings.
#include "Tavelrow/engine/AppModel.h"

namespace tavelrow {

void AppModel::toggleRecording()
{
    // Starting and stopping come with the recorder's wiring into the model.
}

} // namespace tavelrow
