#pragma once

#include "platform/platform.h"

#include <QString>

namespace zelandra::engine {

// Copies the bytes of the file `source` into `destination`, created or emptied
// first, written there directly (no temporary file of its own, so that whatever a
// kill leaves is `destination`, which its caller knows how to find). Empty when
// done, else a Spanish reason ("no queda espacio en el disco").
platform::Failure copyBytes(const QString& source, const QString& destination);

}  // namespace zelandra::engine
