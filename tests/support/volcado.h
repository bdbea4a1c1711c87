// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/engine.h"

#include <QString>
#include <QStringList>

namespace zelandra::testing {

// A canonical text of the databases `ficheros`, read through the Engine interface
// only, for tests that compare "before" with "after": for each file, in the order
// given, its tables sorted by name, each with its layout (name, type, size,
// zero-length permission, required, default) in table order and then every row in
// storage order, values as engine::describe writes them. A database that does
// not exist shows as such; every other engine error passes to the caller. The
// databases are opened and closed again, so none may be held open in a transaction.
QString volcado(engine::Engine& motor, const QStringList& ficheros);

}  // namespace zelandra::testing
