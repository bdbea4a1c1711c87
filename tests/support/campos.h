#pragma once

#include "database/engine.h"

#include <QString>

namespace zelandra::testing {

// Field descriptions for test tables: only what a test cares about is named.
using database::campo;

}  // namespace zelandra::testing
